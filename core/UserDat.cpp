/*
 * Reads the old account values from one ini section into a plain struct.
 */
#include "UserDat.h"

#include "ProfileFile.h"

std::optional<UserDatAccount> ReadUserDat(const QString& path) {
  const ProfileFile ini = ProfileFile::load(path);
  const QString section = QStringLiteral("user");
  // The section alone decides the outcome: absent keys still give an account, with empty texts and
  // zero numbers as their defaults.
  if (!ini.hasSection(section)) {
    return std::nullopt;
  }
  UserDatAccount account;
  account.mid = ini.readString(section, QStringLiteral("mid"), QString());
  account.password = ini.readString(section, QStringLiteral("password"), QString());
  account.FileID = ini.readInteger(section, QStringLiteral("FileID"), 0);
  account.FolderId = ini.readInteger(section, QStringLiteral("FolderId"), 0);
  return account;
}
