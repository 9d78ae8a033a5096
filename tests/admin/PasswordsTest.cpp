/*
 * Covers the prompt for the secondary password and the dialog that changes either password,
 * together with the functions that store and test them. Digests are compared rather than plain
 * text. Two sources exist for the old system password: the station's own digest, or the account's
 * digest while a user is logged in. change() runs one complete attempt in a new dialog, so tests
 * can chain attempts without leftover input; storing is exercised separately through
 * StorePasswordChange.
 */
#include "AdminTestSupport.h"

#include "PasswordDigest.h"
#include "PasswordRules.h"
#include "TfrmChildPwd.h"
#include "TfrmResetPWd.h"
#include "UserInfo.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

class PasswordsTest : public AdminTest {
protected:
  // Picks the group, fills its three edits and clicks the button. Accepted means the dialog closed
  // with that result; Rejected covers both a refusal that leaves it open and a real rejection, so
  // callers that care about the reason look at script.messages.
  int change(PasswordGroup group, const QString& old, const QString& fresh, const QString& confirmation) {
    TfrmResetPWd dialog(script.prompter().message);
    dialog.show();
    const bool secondary = group == PasswordGroup::Secondary;
    // Relies on the order in which the radio buttons were created: system first, secondary second.
    dialog.findChild<QGroupBox*>(QStringLiteral("grpstyle"))->findChildren<QRadioButton*>().at(secondary ? 1 : 0)->click();
    EXPECT_EQ(dialog.group(), group);
    if (secondary) {
      // The names have to be spelled as the dialog spells them; an unknown name is reported as a
      // test failure and also returns Rejected.
      return typeAndClick(dialog, {{"edtchildold", old}, {"edtchildnew", fresh}, {"edtchildcofmir", confirmation}},
                          "btnOk");
    }
    return typeAndClick(dialog, {{"edtOld", old}, {"edtNew", fresh}, {"edtcofmir", confirmation}}, "btnOk");
  }
};

TEST_F(PasswordsTest, AFreshStationTakes583AtTheSecondaryPromptAndRefusesAnythingElse) {
  EXPECT_EQ(ClientConfig().ChildPassword, DefaultPasswordDigest());
  TfrmChildPwd prompt(script.prompter().message);
  prompt.show();
  screenshot(prompt, QStringLiteral("TfrmChildPwd"));
  EXPECT_EQ(typeAndClick(prompt, {{"edtPassword", QStringLiteral("584")}}, "btnOk"), QDialog::Rejected);
  // Needed beside the result, because Rejected alone does not tell an open prompt from a closed
  // one.
  EXPECT_TRUE(prompt.isVisible());
  EXPECT_EQ(script.messages, QStringList{QStringLiteral("错误:密码错误")});
  // The same prompt accepts a second try, so a wrong entry does not spoil it.
  EXPECT_EQ(typeAndClick(prompt, {{"edtPassword", QStringLiteral("583")}}, "btnOk"), QDialog::Accepted);
}

TEST_F(PasswordsTest, AFreshStationTakes583AsTheOldSystemPassword) {
  EXPECT_EQ(change(PasswordGroup::System, QStringLiteral("583"), QStringLiteral("xy"), QStringLiteral("xy")),
            QDialog::Accepted);
  EXPECT_TRUE(script.messages.isEmpty());
}

TEST_F(PasswordsTest, RefusesInTheOrderTheOperatorMeetsTheChecksAndStoresNothing) {
  // Each row breaks a single rule, so the message identifies the check that stopped it: an empty
  // new password, a confirmation that differs, a wrong old password. With both groups this makes
  // six attempts.
  const struct {
    const char* old;
    const char* fresh;
    const char* confirmation;
    const char* message;
  } cases[] = {
      {"583", "", "", "提示:密码不允许为空"},
      {"583", "ab", "ac", "提示:新密码不一致"},
      {"wrong", "ab", "ab", "提示:原始密码错误"},
  };
  // Comparing the whole store text also catches a write that leaves the two digests in memory
  // unchanged.
  const QString storeBefore = storeText();
  for (const auto& c : cases) {
    for (PasswordGroup group : {PasswordGroup::System, PasswordGroup::Secondary}) {
      // The comparison below is with the whole list, so messages from the previous attempt have to
      // go.
      script.messages.clear();
      EXPECT_EQ(change(group, QString::fromUtf8(c.old), QString::fromUtf8(c.fresh), QString::fromUtf8(c.confirmation)),
                QDialog::Rejected);
      EXPECT_EQ(script.messages, QStringList{QString::fromUtf8(c.message)}) << c.message;
    }
  }
  EXPECT_EQ(ClientConfig().Password, DefaultPasswordDigest());
  EXPECT_EQ(ClientConfig().ChildPassword, DefaultPasswordDigest());
  EXPECT_EQ(storeText(), storeBefore);
}

TEST_F(PasswordsTest, AStoredChangeReachesTheUserStore) {
  ASSERT_TRUE(StorePasswordChange(PasswordGroup::Secondary, QStringLiteral("新的")));
  // Blanks the digest in memory, so the value found after LoadConfig has to come from the user
  // store.
  EditClientConfig([](TClientConfig& config) { config.ChildPassword.clear(); });
  LoadConfig();
  EXPECT_EQ(ClientConfig().ChildPassword, PasswordDigest(QStringLiteral("新的")));
  EXPECT_TRUE(IsSecondaryPassword(QStringLiteral("新的")));
  // The new password replaces the default one; it is not accepted beside it.
  EXPECT_FALSE(IsSecondaryPassword(QStringLiteral("583")));
}

TEST_F(PasswordsTest, WhileLoggedInTheOldSystemPasswordIsTheAccountsAndNothingIsStored) {
  EditClientConfig([](TClientConfig& config) { config.Registered = true; });
  // The account gets a digest different from the station default, so the two attempts below show
  // which one the dialog compares with: the default is refused, the account's is accepted.
  EditUserInfo([](TUserInfo& info) {
    info.LoggedIn = true;
    info.Password = PasswordDigest(QStringLiteral("account"));
  });
  EXPECT_EQ(change(PasswordGroup::System, QStringLiteral("583"), QStringLiteral("n"), QStringLiteral("n")),
            QDialog::Rejected);
  EXPECT_EQ(change(PasswordGroup::System, QStringLiteral("account"), QStringLiteral("n"), QStringLiteral("n")),
            QDialog::Accepted);
  // The secondary password is checked as usual.
  EXPECT_EQ(change(PasswordGroup::Secondary, QStringLiteral("583"), QStringLiteral("n"), QStringLiteral("n")),
            QDialog::Accepted);
  // While logged in, storing reports false for either group, and both station digests keep their
  // defaults.
  EXPECT_FALSE(StorePasswordChange(PasswordGroup::Secondary, QStringLiteral("n")));
  EXPECT_FALSE(StorePasswordChange(PasswordGroup::System, QStringLiteral("n")));
  EXPECT_EQ(ClientConfig().ChildPassword, DefaultPasswordDigest());
  EXPECT_EQ(ClientConfig().Password, DefaultPasswordDigest());
}

TEST_F(PasswordsTest, ChangeDialogEnablesOnlyTheChosenGroup) {
  TfrmResetPWd dialog(script.prompter().message);
  dialog.show();
  screenshot(dialog, QStringLiteral("TfrmResetPWd"));
  // A new dialog starts on the system group, with no radio button clicked.
  EXPECT_TRUE(dialog.findChild<QGroupBox*>(QStringLiteral("grpSystem"))->isEnabled());
  EXPECT_FALSE(dialog.findChild<QGroupBox*>(QStringLiteral("grpChild"))->isEnabled());
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtNew"))->echoMode(), QLineEdit::Password);
}

} // namespace
