#pragma once

#include "OperationLog.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

// Today's log file held by a reader stuck on it: a FIFO in its place, and LoadLog() blocked on
// it while holding the log's file lock, so a save made on the calling thread would wait. A
// watchdog frees the file after the patience runs out, so a test that finds the fault fails
// instead of hanging.
class HeldLogFile {
public:
  explicit HeldLogFile(int patienceMs) : m_path(QFile::encodeName(TodayLogFile())) {
    QFile::remove(TodayLogFile());
    m_created = ::mkfifo(m_path.constData(), 0600) == 0;
    if (!m_created) {
      return;
    }
    m_reader = std::thread([] { LoadLog(); });
    QThread::msleep(100); // the reader has the lock before the work under test starts
    m_watchdog = std::thread([this, patienceMs] {
      QDeadlineTimer deadline(patienceMs);
      while (!m_done && !deadline.hasExpired()) {
        QThread::msleep(10);
      }
      if (!m_done) {
        m_releasedByWatchdog = true;
        release();
      }
    });
  }
  HeldLogFile(const HeldLogFile&) = delete;
  HeldLogFile& operator=(const HeldLogFile&) = delete;
  ~HeldLogFile() { (void)finish(); }

  [[nodiscard]] bool created() const { return m_created; }

  // The work under test is over: frees the file. True when the watchdog had to free it first,
  // that is, when the work waited for the file.
  bool finish() {
    m_done = true;
    if (m_watchdog.joinable()) {
      m_watchdog.join();
    }
    if (m_reader.joinable()) {
      if (!m_releasedByWatchdog) {
        release();
      }
      m_reader.join();
    }
    return m_releasedByWatchdog;
  }

private:
  void release() const {
    const int writer = ::open(m_path.constData(), O_WRONLY);
    if (writer >= 0) {
      ::close(writer);
    }
  }

  const QByteArray m_path;
  bool m_created = false;
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_releasedByWatchdog{false};
  std::thread m_reader;
  std::thread m_watchdog;
};
