#pragma once

#include <QReadWriteLock>
#include <QString>

#include <functional>

// The station's account at the maker's service. FileID and FolderId never decrease: login
// raises them to the service's numbers and photo import numbers new photos from them.
//
// Ownership and locking: one process-wide record, UserInfo(). Every change goes through
// EditUserInfo (login on the UI thread, the import worker advancing the numbers); threads other
// than the UI thread read a copy (UserInfoSnapshot). FileID and FolderId change on the import
// worker, so the UI thread reads them under UserInfoLock() too. Holds the account password
// digest: never log or show it.
struct TUserInfo {
  QString mid;
  bool LoggedIn = false;  // memory only: a login succeeded in this session
  QString Password;       // digest as the service returned it at login
  int FileID = 0;
  int FolderId = 0;
};

[[nodiscard]] TUserInfo& UserInfo();
[[nodiscard]] QReadWriteLock& UserInfoLock();
[[nodiscard]] TUserInfo UserInfoSnapshot();
void EditUserInfo(const std::function<void(TUserInfo&)>& change);
