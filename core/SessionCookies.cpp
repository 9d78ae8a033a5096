/*
 * Guards one list of cookie entries with a mutex taken in every call; readers get copies.
 */
#include "SessionCookies.h"

QStringList TCookieList::entries() const {
  QMutexLocker locker(&m_lock);
  return m_entries;
}

QString TCookieList::first() const {
  QMutexLocker locker(&m_lock);
  // The test and the read share one lock, so a clear() cannot slip in between them.
  return m_entries.isEmpty() ? QString() : m_entries.first();
}

bool TCookieList::isEmpty() const {
  QMutexLocker locker(&m_lock);
  return m_entries.isEmpty();
}

void TCookieList::replace(const QStringList& entries) {
  QMutexLocker locker(&m_lock);
  m_entries = entries;
}

void TCookieList::clear() {
  QMutexLocker locker(&m_lock);
  m_entries.clear();
}

TCookieList& SessionCookies() {
  static TCookieList cookies;
  return cookies;
}
