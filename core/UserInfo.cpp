/*
 * Keeps the account record behind one read-write lock that the snapshot and edit helpers take
 * themselves.
 */
#include "UserInfo.h"

namespace {
QReadWriteLock userInfoLock;
} // namespace

TUserInfo& UserInfo() {
  static TUserInfo info;
  return info;
}

QReadWriteLock& UserInfoLock() { return userInfoLock; }

TUserInfo UserInfoSnapshot() {
  QReadLocker locker(&userInfoLock);
  return UserInfo();
}

// The callback runs with the write lock held, and the lock is not recursive: calling
// UserInfoSnapshot() or EditUserInfo() from it would deadlock.
void EditUserInfo(const std::function<void(TUserInfo&)>& change) {
  QWriteLocker locker(&userInfoLock);
  change(UserInfo());
}
