#pragma once

#include <QThread>

#include <functional>
#include <memory>

// Announces that today's file is read later, by LoadExpectedLog on the log loader. Until then
// the first save reads the file in before it replaces it, and the loader then adds nothing
// again. Call it before anything can save the log.
void ExpectLogLoad();
// Reads today's file into the log when ExpectLogLoad announced it and no save has read it yet.
void LoadExpectedLog();

// The log loader: reads today's operation log file back into the log list on a thread of its
// own, so a long day's log does not hold up the window's first showing. ExpectLogLoad, called
// before anything can save, keeps a save that comes first from losing the file's entries.
// Started once by the window and waited for at the end (wait()); its owner is the window.
class TLoadLogData final {
public:
  // load: default LoadExpectedLog.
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
