#pragma once

#include "WakeSignal.h"

#include <QList>
#include <QSize>
#include <QString>

#include <atomic>
#include <optional>

// One photo to regenerate, copied from the photo list on the UI thread when the work
// starts. The record pointer only identifies the photo again on the UI thread; the worker
// never reads through it.
struct ThumbRegenJob {
  const void* record = nullptr;
  QString fileName;
  QString thumbName;
  int listIndex = 0;
};

struct ThumbRegenResult {
  std::optional<double> scale; // set when a new thumbnail was saved
};

// Where the regeneration reports. The UI implementation runs both calls on the UI thread
// (blocking, like a window message); tests record them.
class ThumbRegenSink {
public:
  virtual ~ThumbRegenSink() = default;
  // One photo done, in list order.
  virtual void photoDone(const ThumbRegenJob& job, const ThumbRegenResult& result) = 0;
  virtual void finished() = 0;

protected:
  ThumbRegenSink() = default;
  ThumbRegenSink(const ThumbRegenSink&) = default;
  ThumbRegenSink& operator=(const ThumbRegenSink&) = default;
};

// Thumbnail regeneration: makes the thumbnail of each listed photo for the cell size
// (nothing but counting when no cell size is known) on a bounded pool of threads, and
// reports the photos in list order, pausing after each so the window stays responsive.
// run() is the whole job; the owner calls it on a thread of its own. requestEnd() may come
// from any thread: no further photo is started or reported, run() waits for the ones in
// hand and then reports finished().
class TUpdateThumb final {
public:
  struct Options {
    QSize cellSize;
    int pauseMs = 50;    // after each reported photo
    int poolThreads = 2; // photos decoded at the same time
  };

  TUpdateThumb(QList<ThumbRegenJob> jobs, Options options, ThumbRegenSink& sink);

  void run();
  void requestEnd();
  [[nodiscard]] bool endRequested() const { return m_end.load(); }

  // The work for one photo. Pure apart from the thumbnail file; any thread.
  [[nodiscard]] static ThumbRegenResult regenerate(const ThumbRegenJob& job, QSize cellSize);

private:
  QList<ThumbRegenJob> m_jobs;
  Options m_options;
  ThumbRegenSink& m_sink;
  std::atomic<bool> m_end{false};
  WakeSignal m_endSignal;
};
