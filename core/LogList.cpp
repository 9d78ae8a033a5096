#include "LogList.h"

#include <QMutexLocker>

void LogList::append(const TLogInfo& entry) {
  const QMutexLocker lock(&m_mutex);
  m_entries.append(entry);
}

void LogList::append(const QList<TLogInfo>& entries) {
  const QMutexLocker lock(&m_mutex);
  m_entries.append(entries);
}

void LogList::clear() {
  QList<TLogInfo> old;
  {
    const QMutexLocker lock(&m_mutex);
    old.swap(m_entries);
  }
  // The entries are freed outside the lock.
}

QList<TLogInfo> LogList::snapshot() const {
  // Implicit sharing makes this a reference-count increment; the copy detaches on the
  // next append, so the caller's snapshot never changes under it.
  const QMutexLocker lock(&m_mutex);
  return m_entries;
}

qsizetype LogList::size() const {
  const QMutexLocker lock(&m_mutex);
  return m_entries.size();
}

std::optional<TLogInfo> LogList::at(qsizetype index) const {
  const QMutexLocker lock(&m_mutex);
  if (index < 0 || index >= m_entries.size()) {
    return std::nullopt;
  }
  return m_entries.at(index);
}
