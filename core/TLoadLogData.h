#pragma once

#include <QThread>

#include <functional>
#include <memory>

// Announces a LoadLog that runs later (on the log loader): until it has run, the first save
// reads today's file in first, since a save replaces the file the loader would read. The
// later LoadLog then adds nothing again. Call it before anything can save the log.
void ExpectLogLoad();

// The log loader: reads today's operation log file back into the log list on a thread of its
// own, so a long day's log does not hold up the window's first showing. ExpectLogLoad, called
// before anything can save, keeps a save that comes first from losing the file's entries.
// Started once by the window and waited for at the end (wait()); its owner is the window.
class TLoadLogData final {
public:
  // load: default LoadLog.
  explicit TLoadLogData(std::function<void()> load = {});
  ~TLoadLogData();
  TLoadLogData(const TLoadLogData&) = delete;
  TLoadLogData& operator=(const TLoadLogData&) = delete;

  void start();
  void wait();

private:
  std::function<void()> m_load;
  std::unique_ptr<QThread> m_thread;
};
