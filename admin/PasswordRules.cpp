/*
 * Compares typed passwords with stored digests and decides which digest a change is checked
 * against: for the system password the account's while registered and logged in, otherwise one
 * from the local configuration. A change takes two calls, PasswordChangeRefusal for the checks and
 * then StorePasswordChange, which does not repeat them.
 */
#include "PasswordRules.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "PasswordDigest.h"
#include "UserInfo.h"

namespace {

// A record that never held a digest stands for the default password, as loading does.
QString storedOrDefault(const QString& digest) { return digest.isEmpty() ? DefaultPasswordDigest() : digest; }

bool matches(const QString& typed, const QString& digest) {
  // Case is ignored, so a digest saved as "AB12" equals a computed "ab12".
  return PasswordDigest(typed).compare(digest, Qt::CaseInsensitive) == 0;
}

} // namespace

bool AccountPasswordRules() { return ClientConfig().Registered && UserInfoSnapshot().LoggedIn; }

bool IsSecondaryPassword(const QString& typed) { return matches(typed, storedOrDefault(ClientConfig().ChildPassword)); }

std::optional<QString> PasswordChangeRefusal(PasswordGroup group, const QString& oldPassword,
                                             const QString& newPassword, const QString& confirmation) {
  const QString empty = QStringLiteral("密码不允许为空");
  if (newPassword.isEmpty()) {
    return empty;
  }
  if (newPassword != confirmation) {
    return QStringLiteral("新密码不一致");
  }
  if (confirmation.isEmpty()) {
    return empty;
  }
  QString expected;
  // Tested before the account rule, because the secondary password is checked locally even while
  // logged in.
  if (group == PasswordGroup::Secondary) {
    expected = storedOrDefault(ClientConfig().ChildPassword);
  } else if (AccountPasswordRules()) {
    expected = UserInfoSnapshot().Password;
  } else {
    expected = storedOrDefault(ClientConfig().Password);
  }
  // The account's digest gets no default, so an empty one is refused here whatever was typed.
  if (expected.isEmpty() || !matches(oldPassword, expected)) {
    return QStringLiteral("原始密码错误");
  }
  return std::nullopt;
}

bool StorePasswordChange(PasswordGroup group, const QString& newPassword) {
  // Blocks both groups, not just the system password.
  if (AccountPasswordRules()) {
    return false;
  }
  const QString digest = PasswordDigest(newPassword);
  EditClientConfig([&](TClientConfig& config) {
    (group == PasswordGroup::System ? config.Password : config.ChildPassword) = digest;
  });
  (void)SaveConfig();
  return true;
}

QString PasswordNotStoredText() {
  return QStringLiteral("已登录服务器，本机密码未修改（登录期间使用服务器账户密码）");
}
