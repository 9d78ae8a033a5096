#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// The HTTP session's login cookies as "name=value" entries; only the first is ever sent.
// Replaced after each login on whichever thread made it and read by every request, so each
// call takes the list's own lock.
class TCookieList final {
public:
  [[nodiscard]] QStringList entries() const;
  [[nodiscard]] QString first() const;  // empty when there is none
  [[nodiscard]] bool isEmpty() const;
  void replace(const QStringList& entries);
  void clear();

private:
  mutable QMutex m_lock;
  QStringList m_entries;
};

[[nodiscard]] TCookieList& SessionCookies();
