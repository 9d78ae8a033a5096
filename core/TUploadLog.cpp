/*
 * Runs one upload at a time on a fresh thread per start() and counts those that returned true.
 */
#include "TUploadLog.h"

#include "OperationLog.h"

TUploadLog::TUploadLog(std::function<bool()> upload) : m_upload(std::move(upload)) {
  if (!m_upload) {
    m_upload = [] { return UploadLog(); };
  }
}

// The thread's function uses m_upload and m_succeeded through this, so it must end before they are
// destroyed.
TUploadLog::~TUploadLog() { wait(); }

bool TUploadLog::start() {
  if (isRunning()) {
    return false;
  }
  wait(); // the finished thread of the last hour
  m_thread.reset(QThread::create([this] {
    if (m_upload()) {
      ++m_succeeded;
    }
  }));
  m_thread->setObjectName(QStringLiteral("TUploadLog"));
  m_thread->start();
  return true;
}

bool TUploadLog::isRunning() const { return m_thread != nullptr && m_thread->isRunning(); }

void TUploadLog::wait() {
  if (m_thread != nullptr) {
    m_thread->wait();
  }
}
