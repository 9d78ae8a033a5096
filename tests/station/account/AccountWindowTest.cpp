/*
 * Drives the station's main window through a login and checks what follows from it. Set-up stores
 * the demo account's id and password digest, swaps some of the window's hooks for counters and
 * then creates the form. Each test starts a login, by hook or by menu, and the two expect methods
 * check the shared user state, the menus and marks, and the request the simulator received.
 */
#include "AccountTestSupport.h"
#include "ClientConfig.h"
#include "account/TfrmLogin.h"
#include "shell/CommandSlots.h"
#include "shell/MainMenusUi.h"
#include "shell/NetworkModeMarks.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AccountWindowTest : public AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    useDemoAccount();
    EditUserInfo([](TUserInfo& info) { info.Password = PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword)); });
    m_options.prompter = &m_prompter;
    m_window = std::make_unique<TfrmMain>(m_options);
    // The hooks are replaced between construction and FormCreate, so nothing FormCreate starts can
    // reach the real ones. The empty delay lets replies go on at once.
    m_window->hooks().replies.delay = [](int) {};
    m_window->hooks().replies.startUpdateCheck = [this](int) { ++m_updateChecks; };
    m_window->hooks().replies.tellJournalOnline = [this] { ++m_journalOnline; };
    m_window->FormCreate();
  }
  void TearDown() override {
    // The window holds a pointer to m_prompter and may have transfers running, so it goes before
    // the base waits for idle and clears the cookies.
    m_window.reset();
    AccountTest::TearDown();
  }

  // The print query after the login, answered by the simulator, carrying the login's cookie. The print
  // queue's first idle report may reach the window after the login on a slow machine and ask once more,
  // so every query is checked rather than their number.
  void expectTodaysCountsAsked() {
    ASSERT_TRUE(waitUntil([] { return !sim().requestsOf(QStringLiteral("print_query")).isEmpty(); }));
    // The list is read only once transfers are idle, so a second query still on its way is checked
    // too.
    ASSERT_TRUE(TDataTrans::WaitForIdle(10000));
    const QJsonArray queries = sim().requestsOf(QStringLiteral("print_query"));
    EXPECT_LE(queries.size(), 2);
    for (const QJsonValue& value : queries) {
      const QJsonObject query = value.toObject();
      EXPECT_EQ(query.value(QStringLiteral("cookie")).toString(), SessionCookies().first());
      EXPECT_TRUE(query.value(QStringLiteral("body")).toString().startsWith(QStringLiteral("start=")));
    }
    ASSERT_TRUE(TDataTrans::WaitForIdle(10000));
    EXPECT_EQ(m_window->ui().right.lbl4x6->text(), QStringLiteral("0"));
  }

  void expectOnline() {
    EXPECT_TRUE(UserInfoSnapshot().LoggedIn);
    // UserState is 0 online and 1 offline.
    EXPECT_EQ(ClientConfig().UserState, 0);
    EXPECT_TRUE(m_window->netMarks().isMarked(NetMode::Online));
    EXPECT_FALSE(m_window->ui().menus.mniLogin->isEnabled());
    EXPECT_EQ(m_window->state().namePrefix, QStringLiteral("demo"));
    // Exactly one: a follow-up that ran twice, or already during FormCreate, would show here.
    EXPECT_EQ(m_updateChecks, 1);
    EXPECT_EQ(m_journalOnline, 1);
  }

  MainWindowOptions m_options;
  std::unique_ptr<TfrmMain> m_window;
  int m_updateChecks = 0;
  int m_journalOnline = 0;
};

TEST_F(AccountWindowTest, TheAutomaticLoginBringsTheStationOnlineAndAsksForTodaysCounts) {
  EXPECT_EQ(ClientConfig().UserState, 1) << "every start is offline";
  m_window->hooks().network.sendAutoLogin();
  // The login is answered asynchronously, so the test waits for the flag before it checks the
  // rest.
  ASSERT_TRUE(waitUntil([] { return UserInfoSnapshot().LoggedIn; }));
  expectOnline();
  expectTodaysCountsAsked();
}

TEST_F(AccountWindowTest, TheLoginMenuOpensTheDialogAndFollowsUpItsLogin) {
  QAction* login = m_window->ui().menus.mniLogin;
  ASSERT_TRUE(login->isEnabled());
  // trigger() does not return while the modal dialog is open, so the timer is queued first and
  // fires inside the dialog's own event loop. A failed ASSERT_NE leaves only this lambda, not the
  // test.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->passwordEdit()->setText(QString::fromLatin1(ServiceSimulator::kDemoPassword));
    dialog->loginButton()->click();
  });
  login->trigger();
  expectOnline();
  expectTodaysCountsAsked();
}

TEST_F(AccountWindowTest, AFailedAutomaticLoginOffersOfflineAndStaysOffline) {
  serviceDown();
  // The answer is queued before the login, because the question comes up while the test waits.
  // Even with yes, UserState stays 1.
  m_prompter.answers = {true};
  m_window->hooks().network.sendAutoLogin();
  ASSERT_TRUE(waitUntil([this] { return !m_prompter.shown.isEmpty(); }));
  EXPECT_EQ(m_prompter.shown.first().text, QStringLiteral("登录失败，是否切换为离线模式?"));
  EXPECT_EQ(ClientConfig().UserState, 1);
  EXPECT_FALSE(UserInfoSnapshot().LoggedIn);
}

} // namespace
