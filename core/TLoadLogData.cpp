/*
 * Runs one load function on its own thread, at most once per object.
 */
#include "TLoadLogData.h"


TLoadLogData::TLoadLogData(std::function<void()> load) : m_load(std::move(load)) {
  if (!m_load) {
    m_load = [] { LoadExpectedLog(); };
  }
}

// Destroying a QThread that still runs aborts the program, so the destructor waits first.
TLoadLogData::~TLoadLogData() { wait(); }

void TLoadLogData::start() {
  if (m_thread != nullptr) {
    return; // the day's file is read once per run
  }
  m_thread.reset(QThread::create(m_load));
  m_thread->setObjectName(QStringLiteral("TLoadLogData"));
  m_thread->start();
}

void TLoadLogData::wait() {
  if (m_thread != nullptr) {
    m_thread->wait();
  }
}
