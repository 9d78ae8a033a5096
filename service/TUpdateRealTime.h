#pragma once

#include "PhotoRecord.h"
#include "WorkerLoop.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <functional>

class MessagePort;
class TRealTimeData;

// The state writer: after every change of the photos' state it mirrors the photo list into the
// journal's FileList, lets the offline store refresh its transfer items from the photos, and
// saves both files. Several quick changes give at least one more pass after the last of them:
// the wake signal is cleared before a pass takes its snapshot, so a change made during a pass
// starts the next one.
//
// Threads: its own long-lived thread; NotifyStateWriter from any thread. It never reads the
// photo list itself: photoSnapshot hands over a copy taken on the UI thread, which owns the
// list. The window creates it at start (it runs once at once) and stops it at exit.
class TUpdateRealTime final {
public:
  struct Dependencies {
    TRealTimeData* journal = nullptr;
    std::function<QList<PhotoRecord>()> photoSnapshot;
    // The offline store's part: refresh pflag, Frame and ColorIndex of its transfer items from
    // the photos, then save data.xml. Empty: no offline store.
    std::function<void(const QList<PhotoRecord>& photos)> refreshOfflineStore;
    std::function<void()> saveOfflineStore;
    std::chrono::milliseconds beforeSave{50};
  };

  explicit TUpdateRealTime(Dependencies dependencies);

  void NotifyStateWriter() { m_loop.wake(); }
  void start() { m_loop.start(); }
  void stop(MessagePort* port = nullptr) { m_loop.stop(port); }
  // One pass; always false (nothing more to do until the next change).
  bool processNext();
  [[nodiscard]] int passCount() const { return m_passes.load(); }

private:
  Dependencies m_deps;
  std::atomic<int> m_passes{0};
  WorkerLoop m_loop;
};
