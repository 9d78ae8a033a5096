/*
 * Runs the save callback on its own thread, steered by flags under one mutex; one condition
 * variable wakes both the worker and flush() callers.
 */
#include "LogSaver.h"

LogSaver::LogSaver(std::function<void()> save) : m_save(std::move(save)), m_thread([this] { run(); }) {}

LogSaver::~LogSaver() {
  {
    const std::lock_guard lock(m_mutex);
    m_end = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void LogSaver::request() {
  {
    const std::lock_guard lock(m_mutex);
    m_pending = true;
  }
  m_changed.notify_all();
}

void LogSaver::flush() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return (!m_pending && !m_saving) || m_end; });
}

void LogSaver::run() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_changed.wait(lock, [this] { return m_pending || m_end; });
    if (m_end) {
      return;
    }
    // Cleared before saving, so a request during m_save() sets it again and causes another round.
    // Setting m_saving under the same lock leaves flush() no gap between the two.
    m_pending = false;
    m_saving = true;
    lock.unlock();
    m_save();
    lock.lock();
    m_saving = false;
    m_changed.notify_all();
  }
}
