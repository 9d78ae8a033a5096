/*
 * Drives the login, network-error, registration and exit dialogs through their own widgets, with a
 * simulated service behind them and m_prompter answering the message boxes. A test prepares the
 * account and configuration records, types and clicks as an operator would, and waits for the
 * reply, which arrives through the event loop. It then compares what the dialog returned with what
 * was shown, stored, logged or received by the service. Scripted answers have to be set before the
 * click that leads to the question, because an empty script answers No.
 */
#include "AccountTestSupport.h"
#include "ClientConfig.h"
#include "ConfigStore.h"
#include "account/TfrmLogin.h"
#include "account/TfrmNetError.h"
#include "account/TfrmRegister.h"
#include "shell/TfrmExit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using LoginDialogTest = AccountTest;

// Counts the calls of two login hooks. The hooks point back at the probe, so it is declared before
// the dialog and outlives it.
struct LoginProbe {
  int offers = 0;
  bool answer = false;
  int wentOffline = 0;
  TfrmLogin::Hooks hooks() {
    // The answer is read when the offer is made, so a test can change it after the dialog has been
    // built.
    return {{}, [this] { ++offers; return answer; }, [this] { ++wentOffline; }};
  }
};

// Also true for a dialog that was never shown, so it says something only once the dialog has been
// visible.
bool finished(const QDialog& dialog) { return !dialog.isVisible(); }

TEST_F(LoginDialogTest, ALoginTakesTheServiceAccountAndKeepsSecretsOutOfTheLog) {
  useDemoAccount();
  // Puts the local number above the one in the login reply, to show that a login does not lower
  // it.
  EditUserInfo([](TUserInfo& info) { info.FileID = 5000; });
  LoginProbe probe;
  TfrmLogin dialog(m_prompter, probe.hooks());
  screenshot(dialog, QStringLiteral("TfrmLogin.png"));
  EXPECT_TRUE(dialog.midEdit()->isReadOnly()) << "a registered station keeps its mid";
  EXPECT_FALSE(dialog.localPasswordBox()->isVisible());
  QTest::keyClicks(dialog.passwordEdit(), QString::fromLatin1(ServiceSimulator::kDemoPassword));
  QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return); // Enter acts as the login button
  // The button is off while the request is under way, so a second click cannot send another login.
  EXPECT_FALSE(dialog.loginButton()->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return finished(dialog); }));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  const TUserInfo account = UserInfoSnapshot();
  EXPECT_TRUE(account.LoggedIn);
  EXPECT_EQ(account.FileID, 5000) << "a lower data.maxindex changes nothing";
  EXPECT_EQ(account.Password, PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword)));
  EXPECT_EQ(ClientConfig().UserState, 0);
  EXPECT_TRUE(logged(QStringLiteral("登录成功，机器号：demo"), QStringLiteral("操作成功 ")));

  const QString cookie = SessionCookies().first();
  ASSERT_FALSE(cookie.isEmpty());
  // Writes the entries to today's file first, so that the search below covers the lines of this
  // login.
  SaveLog();
  QFile log(TodayLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  EXPECT_FALSE(text.contains(account.Password.toLatin1()));
  // Lower case on both sides also finds a digest that was written with capitals.
  EXPECT_FALSE(text.toLower().contains(account.Password.toLower().toLatin1()));
  // Looks for the part after the first equals sign, which is the secret; a cookie of the form
  // name=abc is searched for as abc.
  EXPECT_FALSE(text.contains(cookie.section(QLatin1Char('='), 1).toLatin1()));
}

TEST_F(LoginDialogTest, AWrongPasswordKeepsTheDialogOpenForAnotherTry) {
  useDemoAccount();
  LoginProbe probe;
  TfrmLogin dialog(m_prompter, probe.hooks());
  dialog.show();
  dialog.passwordEdit()->setText(QStringLiteral("wrong"));
  dialog.loginButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !m_prompter.shown.isEmpty(); }));
  EXPECT_EQ(m_prompter.shown.first().caption, QStringLiteral("登录失败"));
  EXPECT_EQ(m_prompter.shown.first().text, QStringLiteral("登录失败，密码错误！"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.loginButton()->isEnabled());
  // The rejected text is left selected, so the next key typed replaces it.
  EXPECT_EQ(dialog.passwordEdit()->selectedText(), QStringLiteral("wrong"));
  // A wrong password is an answer from the service, not a failure to reach it, so going offline is
  // not offered.
  EXPECT_EQ(probe.offers, 0);
  EXPECT_FALSE(UserInfoSnapshot().LoggedIn);
}

TEST_F(LoginDialogTest, OtherCodesAndNetworkFailuresOfferToGoOffline) {
  // Another code: logged, offered, declined -> the dialog stays with both buttons back.
  EditUserInfo([](TUserInfo& info) { info.mid = QStringLiteral("nobody"); });
  LoginProbe probe;
  TfrmLogin refused(m_prompter, probe.hooks());
  refused.show();
  refused.passwordEdit()->setText(QStringLiteral("x"));
  refused.loginButton()->click();
  ASSERT_TRUE(waitUntil([&] { return probe.offers == 1; }));
  EXPECT_TRUE(refused.isVisible());
  EXPECT_TRUE(refused.loginButton()->isEnabled());
  EXPECT_TRUE(refused.cancelButton()->isEnabled());
  bool loggedRefusal = false;
  // The action continues with text that depends on the reply, so only its start is compared. The
  // node text is compared whole, including its trailing space.
  for (const TLogInfo& entry : LogEntries().snapshot()) {
    loggedRefusal |= entry.Action.startsWith(QStringLiteral("登录失败，机器号：nobody: ")) && entry.Nodes == QStringLiteral("操作失败 ");
  }
  EXPECT_TRUE(loggedRefusal);

  // No network: offered, accepted -> offline and the dialog closes with Cancel.
  serviceDown();
  // The same dialog and probe go on from the first attempt, so the counts below add up: two
  // offers, of which only the second was accepted.
  probe.answer = true;
  refused.loginButton()->click();
  ASSERT_TRUE(waitUntil([&] { return finished(refused); }));
  EXPECT_EQ(refused.result(), QDialog::Rejected);
  EXPECT_EQ(probe.offers, 2);
  EXPECT_EQ(probe.wentOffline, 1);
  EXPECT_TRUE(logged(QStringLiteral("登录失败，转换为离线模式: {\"code\":-1,\"result\":\"登录失败\"}"), QStringLiteral("操作成功 ")));
  EXPECT_FALSE(UserInfoSnapshot().LoggedIn);
}

TEST_F(LoginDialogTest, TheLocalPasswordModeSendsNothingAndChangesNoState) {
  // The configuration holds the digest, not the password. The test types 584 first as a near miss,
  // then 583.
  EditClientConfig([](TClientConfig& config) { config.Password = PasswordDigest(QStringLiteral("583")); });
  // Kept for comparison at the end, since this mode must leave the state as it found it.
  const quint8 userState = ClientConfig().UserState;
  LoginProbe probe;
  TfrmLogin dialog(m_prompter, probe.hooks(), true);
  dialog.show();
  EXPECT_TRUE(dialog.localPasswordBox()->isChecked());
  dialog.passwordEdit()->setText(QStringLiteral("584"));
  dialog.loginButton()->click();
  // No waiting here: the password is checked locally, so the message is already recorded when
  // click() returns.
  ASSERT_EQ(m_prompter.shown.size(), 1);
  EXPECT_EQ(m_prompter.shown.first().caption, QStringLiteral("错误"));
  EXPECT_EQ(m_prompter.shown.first().text, QStringLiteral("密码错误"));
  dialog.passwordEdit()->setText(QStringLiteral("583"));
  dialog.loginButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.usedLocalPassword());
  // Two separate checks: no transfer is still running, and none has reached the service.
  EXPECT_EQ(TDataTrans::RunningCount(), 0);
  EXPECT_TRUE(sim().requestsOf(QStringLiteral("login")).isEmpty());
  EXPECT_FALSE(UserInfoSnapshot().LoggedIn);
  EXPECT_EQ(ClientConfig().UserState, userState);
}

TEST_F(AccountTest, TheNetErrorPromptCountsDownFromTenAndClosesItselfOnceAtATime) {
  TfrmNetError prompt(nullptr, 5);
  EXPECT_EQ(prompt.cancelButton()->text(), QStringLiteral("取消(10)"));
  screenshot(prompt, QStringLiteral("TfrmNetError.png"));
  EXPECT_TRUE(TfrmNetError::isOpen());
  // The prompt above is still open, so ask() returns false at once instead of starting a second
  // countdown.
  EXPECT_FALSE(TfrmNetError::ask(nullptr, 5)) << "a second prompt is not shown";
  // Nobody presses a button: the countdown reaches 0 and closes the prompt with Rejected, the same
  // result a cancelled dialog gives.
  ASSERT_TRUE(waitUntil([&] { return !prompt.isVisible(); }));
  EXPECT_EQ(prompt.result(), QDialog::Rejected);
  EXPECT_EQ(prompt.cancelButton()->text(), QStringLiteral("取消(0)"));
}

using RegisterDialogTest = AccountTest;

// The codes nest by their leading digits: 330000 is the province, 330100 a city in it and 330106 a
// district of that city. The second row of each file belongs to another province, so a list that
// is not filtered shows up as one entry too many.
void writeRegions(const QString& folder) {
  const std::pair<const char*, const char*> files[] = {
      {"province.txt", R"([{"name":"浙江省","code":330000},{"name":"江苏省","code":320000}])"},
      {"city.txt", R"([{"name":"杭州市","code":330100},{"name":"南京市","code":320100}])"},
      {"district.txt", R"([{"name":"西湖区","code":330106},{"name":"玄武区","code":320102}])"},
  };
  for (const auto& [name, json] : files) {
    QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
  }
}

TEST_F(RegisterDialogTest, ACodeByTextMessageThenARegistrationThatKeepsItsPasswordAndMid) {
  EditClientConfig([](TClientConfig& config) { config.Registered = false; });
  writeRegions(m_dir.path());
  QString namingCopy;
  TfrmRegister::Hooks hooks;
  // Sixty steps of 2 ms bring the countdown down to roughly 120 ms.
  hooks.tickMs = 2;
  hooks.registered = [&](const QString& mid) { namingCopy = mid; };
  TfrmRegister dialog(m_prompter, hooks);
  dialog.show();
  // Finds the fields by object name. A renamed widget gives a null pointer here, and the next use
  // of it would crash the test.
  const auto edit = [&](const char* name) { return dialog.findChild<QLineEdit*>(QString::fromLatin1(name)); };
  const auto box = [&](const char* name) { return dialog.findChild<QComboBox*>(QString::fromLatin1(name)); };
  auto* code = dialog.findChild<QPushButton*>(QStringLiteral("btnSecurityCode"));

  // With no mobile number entered, the click only brings up a message; no code is made.
  code->click();
  ASSERT_EQ(m_prompter.shown.size(), 1);
  EXPECT_EQ(m_prompter.shown.first().text, QStringLiteral("请输入有效手机号码!"));
  EXPECT_TRUE(dialog.sentCode().isEmpty());

  QList<int> countdown;
  // Connected before the click that starts the countdown, otherwise the first value, 60, would be
  // missed.
  QObject::connect(&dialog, &TfrmRegister::countdownShown, [&](int shown) { countdown.append(shown); });
  edit("edtMobile")->setText(QStringLiteral("13812345678"));
  code->click();
  EXPECT_FALSE(code->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return code->isEnabled(); }));
  // The values run from 60 to 1. Zero is not announced; the button gets its caption back instead.
  ASSERT_EQ(countdown.size(), 60);
  EXPECT_EQ(countdown.first(), 60);
  EXPECT_EQ(countdown.last(), 1);
  EXPECT_EQ(code->text(), QStringLiteral("获取验证码"));
  // A wait of its own, because the button comes back with the end of the countdown, whether or not
  // the message has reached the service.
  ASSERT_TRUE(waitUntil([&] { return sim().state().value(QStringLiteral("sms")).toArray().size() == 1; }));
  const QJsonObject sms = sim().state().value(QStringLiteral("sms")).toArray().first().toObject();
  EXPECT_EQ(sms.value(QStringLiteral("code")).toString(), dialog.sentCode());
  EXPECT_TRUE(sms.value(QStringLiteral("accepted")).toBool());

  edit("edtPassword")->setText(QStringLiteral("新密码1"));
  edit("edtConfirm")->setText(QStringLiteral("新密码1"));
  edit("edtWeixin")->setText(QStringLiteral("wx-1"));
  edit("edtQQ")->setText(QStringLiteral("10001"));
  // The order province, city, district matters, as each choice fills the next list. Entry 0 is not
  // a region, so one matching city makes a count of 2 and sits at index 1.
  box("cbbprovince")->setCurrentIndex(1);
  ASSERT_EQ(box("cbbcity")->count(), 2) << "only the province's cities";
  box("cbbcity")->setCurrentIndex(1);
  ASSERT_EQ(box("cbbdistrict")->count(), 2);
  EXPECT_EQ(box("cbbdistrict")->itemText(1), QStringLiteral("西湖区"));
  box("cbbdistrict")->setCurrentIndex(1);
  edit("edtAddress")->setText(QStringLiteral("湖滨路 1 号"));
  edit("edtSecurityCode")->setText(dialog.sentCode());
  screenshot(dialog, QStringLiteral("TfrmRegister.png"));

  // Yes to the question about logging in closes the dialog with Accepted, yet the account is still
  // not logged in afterwards; the login itself is left to the caller.
  m_prompter.answers = {true};
  dialog.findChild<QPushButton*>(QStringLiteral("btnRegister"))->click();
  ASSERT_TRUE(waitUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(m_prompter.shown.last().text, QStringLiteral("注册成功，是否现在登录？"));
  const QString mid = UserInfoSnapshot().mid;
  EXPECT_FALSE(mid.isEmpty());
  EXPECT_EQ(edit("edtMid")->text(), mid);
  EXPECT_EQ(namingCopy, mid) << "the photo names follow the new mid before any login";
  EXPECT_TRUE(ClientConfig().Registered);
  EXPECT_FALSE(UserInfoSnapshot().LoggedIn);

  const QJsonArray registrations = sim().state().value(QStringLiteral("registrations")).toArray();
  ASSERT_EQ(registrations.size(), 1);
  const QJsonObject fields = registrations.first().toObject().value(QStringLiteral("fields")).toObject();
  EXPECT_EQ(fields.value(QStringLiteral("address")).toString(), QStringLiteral("湖滨路 1 号"));
  EXPECT_EQ(fields.value(QStringLiteral("district")).toString(), QStringLiteral("西湖区"));
  // The service receives the digest of the password, the same value that is stored locally.
  EXPECT_EQ(fields.value(QStringLiteral("pass")).toString(), PasswordDigest(QStringLiteral("新密码1")));

  // After a restart the operator can log in with the password just registered.
  EditUserInfo([](TUserInfo& info) { info = TUserInfo{}; });
  // The record in memory was wiped just before, so the digest has to come from what the
  // registration saved.
  LoadAccount();
  EXPECT_EQ(UserInfoSnapshot().Password, PasswordDigest(QStringLiteral("新密码1")));
}

using ExitDialogTest = AccountTest;

// The account keeps only a digest, so the typed text is digested before the comparison. The
// account is read at each check, not when this is built.
TfrmExit::Logout logoutPath() {
  return {[] { return true; },
          [](const QString& typed) { return PasswordDigest(typed) == UserInfoSnapshot().Password; },
          DefaultServiceRequester()};
}

TEST_F(ExitDialogTest, ALogoutThatFailsMayBeForced) {
  useDemoAccount();
  // The session is set up by hand, so no login request is sent before the logout.
  EditUserInfo([](TUserInfo& info) {
    info.LoggedIn = true;
    info.Password = PasswordDigest(QStringLiteral("pw"));
  });
  serviceDown();
  // The check passed here refuses any password. That "pw" gets through below shows that the check
  // given to setLogout is the one in use.
  TfrmExit dialog(QString(), [](const QString&) { return false; }, m_prompter);
  dialog.setLogout(logoutPath());
  dialog.show();
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnExit"));
  dialog.passwordEdit()->setText(QStringLiteral("nope"));
  ok->click();
  ASSERT_EQ(m_prompter.shown.size(), 1);
  EXPECT_EQ(m_prompter.shown.first().text, QStringLiteral("密码错误"));

  // Only questions use up answers, so the password error above took none. The first failed logout
  // gets No and the dialog stays; the second gets Yes and forces the exit.
  m_prompter.answers = {false, true};
  dialog.passwordEdit()->setText(QStringLiteral("pw"));
  ok->click();
  EXPECT_FALSE(ok->isEnabled());
  // The password error was the first message, so the question about forcing the exit is the
  // second.
  ASSERT_TRUE(waitUntil([&] { return m_prompter.shown.size() == 2; }));
  EXPECT_EQ(m_prompter.shown.at(1).caption, QStringLiteral("退出失败"));
  EXPECT_EQ(m_prompter.shown.at(1).text, QStringLiteral("网络异常，是否强制退出？"));
  EXPECT_TRUE(ok->isEnabled()) << "No lets the operator try again";
  EXPECT_TRUE(logged(QStringLiteral("用户退出,失败demo"), QStringLiteral("操作失败 ")));

  // The password is still in its field, so a second click is enough to try again.
  ok->click();
  ASSERT_TRUE(waitUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(logged(QStringLiteral("用户强制退出：demo"), QStringLiteral("网络退出失败")));
}

TEST_F(ExitDialogTest, AnAcceptedLogoutEndsTheSession) {
  useDemoAccount();
  EditUserInfo([](TUserInfo& info) {
    info.LoggedIn = true;
    info.Password = PasswordDigest(QStringLiteral("pw"));
  });
  TfrmExit dialog(QString(), [](const QString&) { return false; }, m_prompter);
  dialog.setLogout(logoutPath());
  dialog.show();
  dialog.passwordEdit()->setText(QStringLiteral("pw"));
  // Enter in the password field acts as the exit button.
  QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(logged(QStringLiteral("用户退出：demo"), QStringLiteral("操作成功 ")));
  EXPECT_FALSE(UserInfoSnapshot().LoggedIn);
  // Exactly one request: the logout went to the service and was not repeated.
  EXPECT_EQ(sim().requestsOf(QStringLiteral("logout")).size(), 1);
}

} // namespace
