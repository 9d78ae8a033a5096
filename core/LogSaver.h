#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs a save off the calling thread, coalesced: at most one save waits while one runs, and
// a request made during a save is followed by one more save, so the last change is always
// written. The operation log rewrites its whole daily file on every save; done on the UI
// thread after every photo and idle report, that cost grew with the square of a day's work.
//
// Threads: request() and flush() from any thread; the save runs on the saver's own thread.
// The destructor ends the thread without a save still waiting: the end sequence saves
// synchronously itself.
class LogSaver final {
public:
  explicit LogSaver(std::function<void()> save);
  ~LogSaver();
  LogSaver(const LogSaver&) = delete;
  LogSaver& operator=(const LogSaver&) = delete;

  void request();
  // Returns once no save is waiting or running.
  void flush();

private:
  void run();

  std::function<void()> m_save;
  std::mutex m_mutex; // guards the three flags
  std::condition_variable m_changed;
  bool m_pending = false;
  bool m_saving = false;
  bool m_end = false;
  std::thread m_thread; // last: starts once the rest is ready
};
