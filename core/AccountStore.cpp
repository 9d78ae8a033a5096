/*
 * Moves the account fields of the user record between memory and the user store. Loading fills a
 * snapshot and publishes it in one EditUserInfo call at the end; saving writes from a snapshot and
 * reports whether the store took it. In the updater, user.dat beside config.dat supplies the
 * account when no mid is held after the store has been read.
 */
#include "ConfigStore.h"

#include "ConfigStoreSetup.h"
#include "UserDat.h"
#include "UserInfo.h"
#include "UserStore.h"

#include <QFileInfo>

namespace {
const QString kMid = QStringLiteral("mid");
const QString kPassword = QStringLiteral("Password");
const QString kFileId = QStringLiteral("FileID");
const QString kFolderId = QStringLiteral("FolderId");
} // namespace

void LoadAccount() {
  TUserInfo info = UserInfoSnapshot();
  bool keyExists = false;
  UserStore(CurrentConfigStorePaths().userStore).read([&](const UserStore::Reader& key) {
    keyExists = key.keyExists();
    // Without the key the snapshot keeps the mid and password it holds. With the key present, a
    // missing string blanks its field.
    if (!keyExists) {
      return;
    }
    info.mid = key.readString(kMid).value_or(QString());
    info.Password = key.readString(kPassword).value_or(QString());
    // A missing number keeps the value held (0 on a fresh start).
    if (const auto fileId = key.readDword(kFileId)) {
      // The store holds unsigned numbers: an int of -1 is saved as 0xFFFFFFFF and this cast turns
      // it back into -1.
      info.FileID = static_cast<int>(*fileId);
    }
    if (const auto folderId = key.readDword(kFolderId)) {
      info.FolderId = static_cast<int>(*folderId);
    }
  });
  if (CurrentConfigFlavour() == ConfigFlavour::Updater && info.mid.isEmpty()) {
    const QString userDat = QFileInfo(CurrentConfigStorePaths().configDat).absolutePath() + QStringLiteral("/user.dat");
    if (const auto account = ReadUserDat(userDat)) {
      // All four fields come from user.dat together, so the account is not mixed from two sources.
      info.mid = account->mid;
      info.Password = account->password;
      info.FileID = account->FileID;
      info.FolderId = account->FolderId;
    }
  }
  EditUserInfo([&](TUserInfo& live) { live = info; });
}

bool SaveAccount() {
  const TUserInfo info = UserInfoSnapshot();
  const QString path = CurrentConfigStorePaths().userStore;
  const bool saved = UserStore(path).write([&](UserStore::Writer& key) {
    key.writeString(kMid, info.mid);
    // The same value SaveConfig writes the system password to: the last writer decides.
    key.writeString(kPassword, info.Password);
    key.writeDword(kFileId, static_cast<quint32>(info.FileID));
    key.writeDword(kFolderId, static_cast<quint32>(info.FolderId));
  });
  if (!saved) {
    qCWarning(lcConfig) << "the user store could not be written:" << path;
  }
  return saved;
}
