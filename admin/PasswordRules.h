#pragma once

#include <QString>

#include <optional>

// The two local passwords (system, secondary) and the account password they give way to.
// Every typed password is compared as its digest. Reads the process-wide configuration and
// account; UI thread.
enum class PasswordGroup { System = 0, Secondary = 1 };

// True when the typed text is the secondary password ("二级密码").
[[nodiscard]] bool IsSecondaryPassword(const QString& typed);

// Why a change cannot be made, as the operator is told, checked in the order the operator
// meets them; nullopt when the change may be made.
[[nodiscard]] std::optional<QString> PasswordChangeRefusal(PasswordGroup group, const QString& oldPassword,
                                                           const QString& newPassword, const QString& confirmation);

// True while the station is registered and logged in to the service: the system password is
// then the account's, and a local change is not stored.
[[nodiscard]] bool AccountPasswordRules();

// Stores the new password's digest and saves the configuration; false (nothing stored) while
// AccountPasswordRules() holds.
bool StorePasswordChange(PasswordGroup group, const QString& newPassword);

// What the operator is told when a change was checked but could not be stored.
[[nodiscard]] QString PasswordNotStoredText();
