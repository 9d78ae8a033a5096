/*
 * Runs the queue as a small state machine: add() appends and wakes the loop, and each
 * processNext() call starts a walk, handles one record or ends the walk. m_inWalk and m_index
 * carry the walk from one call to the next.
 */
#include "RecordQueue.h"

#include "MessageTarget.h"

RecordQueue::RecordQueue(Setup setup)
    : m_setup(std::move(setup)), m_loop(m_setup.threadName, [this] { return processNext(); }) {}

void RecordQueue::add(const QString& record, bool journal) {
  if (m_onAdd) {
    m_onAdd(record, journal);
  }
  {
    QMutexLocker locker(&m_lock);
    m_records.append(record);
  }
  m_loop.wake();
}

int RecordQueue::count() const {
  QMutexLocker locker(&m_lock);
  return int(m_records.size());
}

QStringList RecordQueue::records() const {
  QMutexLocker locker(&m_lock);
  return m_records;
}

std::optional<QString> RecordQueue::recordAt(int index) const {
  QMutexLocker locker(&m_lock);
  if (index < 0 || index >= m_records.size()) {
    return std::nullopt;
  }
  return m_records.at(index);
}

void RecordQueue::removeAt(int index, const QString& expected) {
  QMutexLocker locker(&m_lock);
  if (index >= 0 && index < m_records.size() && m_records.at(index) == expected) {
    m_records.removeAt(index);
  }
}

bool RecordQueue::processNext() {
  if (!m_inWalk) {
    const int pending = count();
    if (pending == 0) {
      if (m_setup.target != nullptr) {
        m_setup.target->send(m_setup.idleMessage, 0, {});
      }
      return false;
    }
    m_inWalk = true;
    // With 3 records pending the walk visits 2, 1, 0. Going down keeps the remaining positions
    // valid after a removal, and records added meanwhile wait for the next walk.
    m_index = pending - 1;
    return true;
  }
  m_loop.pause(m_setup.beforeEach);
  // The end request is read after the pause, so a stop that arrives during it prevents the next
  // record from being handled.
  const std::optional<QString> record = m_loop.endRequested() ? std::nullopt : recordAt(m_index);
  if (!record) {
    m_inWalk = false;
    return true;
  }
  if (m_setup.handle(*record)) {
    removeAt(m_index, *record);
  }
  if (--m_index < 0) {
    m_inWalk = false;
  }
  return true;
}
