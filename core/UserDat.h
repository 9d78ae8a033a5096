#pragma once

#include <QString>

#include <optional>

// The account as an older installation left it in user.dat (section "user"). Only the
// updater reads it, when the user store holds no account.
struct UserDatAccount {
  QString mid;
  QString password;
  int FileID = 0;
  int FolderId = 0;
};

// nullopt when the file or its section "user" is missing.
[[nodiscard]] std::optional<UserDatAccount> ReadUserDat(const QString& path);
