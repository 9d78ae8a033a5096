/*
 * Tests how replies from the service are classified and how they, the menu commands and network
 * errors move the station between online and offline. Two tables of plain functions come first;
 * the fixture then builds a whole main window whose network hooks only count or record calls.
 * Replies and errors enter through the window's message dispatcher, and the effects are read back
 * from the shared user info, the client config, config.dat, the labels and the log. FormCreate
 * leaves the station offline, so tests that need it online call GoOnline or deliver a login reply
 * first.
 */
#include "shell/CommandSlots.h"
#include "shell/MainHttpReplies.h"
#include "shell/MainReply.h"
#include "shell/NetworkModeController.h"
#include "shell/NetworkModeMarks.h"
#include "ScriptedPrompter.h"
#include "ServicePaperSizeKey.h"
#include "shell/StationStatusBar.h"
#include "StationTestSupport.h"
#include "records/LocalRecordDatabase.h"
#include "shell/TfrmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// One reply and the kind it must be sorted into. In the rows wParam is 0 for a request that failed
// and 1 for one that was answered, whatever the answer says.
struct ReplyRow {
  const char* name;
  qint64 wParam;
  const char* text;
  MainReplyKind expected;
};

void PrintTo(const ReplyRow& row, std::ostream* os) {
  *os << row.name;
}

class MainReplyTable : public ::testing::TestWithParam<ReplyRow> {};

TEST_P(MainReplyTable, Classifies) {
  const ReplyRow& row = GetParam();
  EXPECT_EQ(ClassifyMainReply(row.wParam, QString::fromUtf8(row.text)).kind, row.expected);
}

// A result of "ok!" means logout, while "ok" with a data object means login. The code may come as
// the number 0 or the text "0", and a trailing line break changes nothing. A code of -1 counts as
// a failed login only together with wParam 0 and the matching result text; a failed logout is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Replies, MainReplyTable,
    ::testing::Values(ReplyRow{"empty", 1, "", MainReplyKind::Ignore},
                      ReplyRow{"not_json", 1, "<html>502</html>", MainReplyKind::Ignore},
                      ReplyRow{"login_failed", 0, "{\"code\":-1,\"result\":\"登录失败\"}", MainReplyKind::LoginFailed},
                      ReplyRow{"logout_failed", 0, "{\"result\":\"退出失败\"}", MainReplyKind::Ignore},
                      ReplyRow{"query_failed", 0, "", MainReplyKind::Ignore},
                      ReplyRow{"logout_ok", 1, "{\"code\":0,\"result\":\"ok!\"}", MainReplyKind::LogoutAccepted},
                      ReplyRow{"logout_ok_trailing_newline", 1, "{\"code\":0,\"result\":\"ok!\"}\r\n",
                               MainReplyKind::LogoutAccepted},
                      ReplyRow{"counts", 1, "{\"code\":0,\"info\":[]}", MainReplyKind::PrintCounts},
                      ReplyRow{"login_ok", 1, "{\"code\":0,\"result\":\"ok\",\"data\":{\"maxindex\":5}}",
                               MainReplyKind::LoginAccepted},
                      ReplyRow{"code_as_text", 1, "{\"code\":\"0\",\"info\":[]}", MainReplyKind::PrintCounts},
                      ReplyRow{"login_expired_query", 1, "{\"code\":-1,\"info\":[]}", MainReplyKind::Ignore}),
    [](const ::testing::TestParamInfo<ReplyRow>& info) { return std::string(info.param.name); });

TEST(TodaysPrintCounts, MissingSizesShowZero) {
  const MainReply reply = ClassifyMainReply(
      1, QStringLiteral(R"({"code":0,"info":[{"%1":"5 x 7","count":"12"},{"%1":"4 x 8","count":3},
                         {"%1":"A4","count":9}]})")
             .arg(kServicePaperSizeKey));
  const auto counts = TodaysPrintCounts(reply.json);
  // Stops before the dereference below, which is not allowed on an empty optional.
  ASSERT_TRUE(counts.has_value());
  // "5 x 7" lands in slot 1 and "4 x 8" in slot 4. A4 has no slot, so its 9 is dropped. A count is
  // read both as the text "12" and as the number 3.
  EXPECT_EQ(*counts, (std::array<int, 5>{0, 12, 0, 0, 3}));
  // An info that is not an array gives no value at all, which callers can tell apart from a day
  // with five zeros.
  EXPECT_FALSE(TodaysPrintCounts(ClassifyMainReply(1, QStringLiteral(R"({"code":0,"info":"none"})")).json));
  EXPECT_EQ(TodaysPrintQuery(QDate(2024, 6, 12)), QStringLiteral("start=2024-06-12 00:00:00&end=2024-06-12 23:59:59"));
}

// Gives each test a created but not shown main window with the outgoing calls replaced. The hooks
// have to be set before FormCreate, since the start sequence may already use them.
class NetworkModeTest : public StationTest {
protected:
  void SetUp() override {
    StationTest::SetUp();
    m_options.prompter = &m_prompter;
    m_window = std::make_unique<TfrmMain>(m_options);
    SetLogEnabledQuery([] { return true; });
    m_window->hooks().network.sendLogout = [this] { ++m_logouts; };
    m_window->hooks().replies.sendPrintQuery = [this](const QString& parameters) { m_queries.append(parameters); };
    // No real waiting between retries, so the test with ten broken replies stays fast.
    m_window->hooks().replies.delay = [](int) {};
    m_window->FormCreate();
  }
  void TearDown() override {
    // The window goes first: its end sequence may still use the hooks, which point into this
    // fixture, and the state that the base class clears away.
    m_window.reset();
    StationTest::TearDown();
  }

  // Goes through the dispatcher instead of calling the handler, so classification and handling are
  // tested together.
  void reply(qint64 wParam, const QString& text) {
    m_window->messages().dispatch(WindowMessage::WM_HTTP_REPLY, wParam, MessagePayload::fromText(text));
  }

  ScriptedPrompter m_prompter;
  MainWindowOptions m_options;
  std::unique_ptr<TfrmMain> m_window;
  // Static because it reads only the shared log. It returns a snapshot in logged order, so
  // comparing with a whole list also proves that nothing else was logged.
  [[nodiscard]] static QStringList loggedActions() {
    QStringList actions;
    for (const TLogInfo& entry : LogEntries().snapshot()) {
      actions.append(entry.Action);
    }
    return actions;
  }

  QStringList m_queries;
  int m_logouts = 0;
};

TEST_F(NetworkModeTest, AutomaticLoginTakesTheStationOnlineAndNeverLowersNumbers) {
  EditUserInfo([](TUserInfo& info) {
    info.mid = QStringLiteral("M77");
    info.FileID = 500;
    info.FolderId = 20;
  });
  int updateChecks = 0;
  m_window->hooks().replies.startUpdateCheck = [&](int) { ++updateChecks; };
  // Against FileID 500 and FolderId 20 the service sends 320 and 31: the first is lower and
  // ignored, the second is higher and taken over. One number comes as text and the other as a
  // number, and both must be understood.
  reply(1, QStringLiteral(R"({"code":0,"data":{"maxindex":"320","lastdir":31}})"));

  EXPECT_EQ(UserInfo().FileID, 500) << "a lower number from the service is ignored";
  EXPECT_EQ(UserInfo().FolderId, 31);
  EXPECT_TRUE(UserInfo().LoggedIn);
  EXPECT_EQ(ClientConfig().UserState, 0);
  EXPECT_TRUE(m_window->netMarks().isMarked(NetMode::Online));
  EXPECT_EQ(m_window->state().namePrefix, QStringLiteral("M77"));
  EXPECT_EQ(updateChecks, 1);
  // The login reply does not carry the server's version, so the panel says that it is being
  // fetched.
  EXPECT_EQ(m_window->ui().stsbrInfo->panelText(StatusPanel::ServerVersion), QStringLiteral("服务器版本号： 正在获取"));
  EXPECT_EQ(m_queries.size(), 1) << "today's counts are asked for";
  EXPECT_TRUE(configDatText().contains(QStringLiteral("UserState=0")));

  // The counts arrive; sizes the reply leaves out show 0.
  m_window->ui().right.lbl4x6->setText(QStringLiteral("8"));
  reply(1, QStringLiteral(R"({"code":0,"info":[{"%1":"6 x 8","count":4}]})").arg(kServicePaperSizeKey));
  EXPECT_EQ(m_window->ui().right.lbl4x6->text(), QStringLiteral("0"));
  EXPECT_EQ(m_window->ui().right.lbl6x8->text(), QStringLiteral("4"));

  // A broken counts reply asks again, but not forever.
  for (int i = 0; i < 10; ++i) {
    // An info that is an object instead of an array yields no counts, which leads to another query
    // until the retries are used up.
    reply(1, QStringLiteral(R"({"code":0,"info":{}})"));
  }
  // The 1 is the query sent after the login. Ten replies reach the limit only while
  // kMaxCountRetries is not above 10.
  EXPECT_EQ(m_queries.size(), 1 + MainHttpReplies::kMaxCountRetries);

  reply(1, QStringLiteral(R"({"code":0,"result":"ok!"})"));
  EXPECT_FALSE(UserInfo().LoggedIn);
  EXPECT_EQ(ClientConfig().UserState, 1);
  EXPECT_TRUE(m_window->netMarks().isMarked(NetMode::Offline));
}

TEST_F(NetworkModeTest, FailedAutomaticLoginLeavesTheStationOfflineWhateverTheAnswer) {
  // Yes and No must end alike: the answer to the question does not keep the station online.
  for (bool answer : {true, false}) {
    m_prompter.answers = {answer};
    reply(0, QStringLiteral(R"({"code":-1,"result":"登录失败"})"));
    EXPECT_EQ(ClientConfig().UserState, 1);
    EXPECT_FALSE(UserInfo().LoggedIn);
  }
  ASSERT_EQ(m_prompter.shown.size(), 2);
  EXPECT_EQ(m_prompter.shown[0].caption, QStringLiteral("登录失败"));
  EXPECT_EQ(m_prompter.shown[0].text, QStringLiteral("登录失败，是否切换为离线模式?"));
}

TEST_F(NetworkModeTest, OfflineCommandAsksThenLogsOutAndSaves) {
  m_window->network().GoOnline();
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = true; });
  m_window->commands().bind(m_window->ui().menus.mniLogin, [] {});
  // Blocks the login item first, so that finding it enabled further down shows that going offline
  // has released it.
  m_window->network().setLoginItemAllowed(false);

  m_prompter.answers = {false};
  m_window->ui().menus.mnioffline->trigger();
  EXPECT_EQ(ClientConfig().UserState, 0) << "No keeps the station online";

  m_prompter.answers = {true};
  m_window->ui().menus.mnioffline->trigger();
  EXPECT_EQ(ClientConfig().UserState, 1);
  EXPECT_TRUE(m_window->netMarks().isMarked(NetMode::Offline));
  // The command was triggered twice, but the refused one sent no logout.
  EXPECT_EQ(m_logouts, 1);
  EXPECT_TRUE(m_window->ui().menus.mniLogin->isEnabled());
  EXPECT_TRUE(configDatText().contains(QStringLiteral("UserState=1")));
  EXPECT_EQ(loggedActions(), QStringList{QStringLiteral("手动切换为离线模式")});
}

// Without a registration the offline command is turned into the registration command, and the
// question about switching is never asked.
TEST_F(NetworkModeTest, OfflineCommandOnAnUnregisteredStationOpensRegistration) {
  EditClientConfig([](TClientConfig& config) { config.Registered = false; });
  int registrations = 0;
  m_window->commands().setAllowed(m_window->ui().menus.mniRegister, true);
  m_window->commands().bind(m_window->ui().menus.mniRegister, [&] { ++registrations; });
  m_window->ui().menus.mnioffline->trigger();
  EXPECT_EQ(registrations, 1);
  EXPECT_TRUE(m_prompter.shown.isEmpty());
}

TEST_F(NetworkModeTest, NetworkErrorOffersOfflineOnceAtATimeAndOnlyWhileOnline) {
  int prompts = 0;
  // Stands in for the prompt and sends a second error while it is still "open". Without a guard in
  // the handler this would call itself again without end.
  m_window->hooks().network.showNetErrorPrompt = [&] {
    ++prompts;
    // A second failure while the prompt is open is not asked about again.
    m_window->messages().dispatch(WindowMessage::WM_NET_ERROR, 0, {});
    // Stands for the operator agreeing to go offline.
    return true;
  };
  m_window->messages().dispatch(WindowMessage::WM_NET_ERROR, 0, {});
  EXPECT_EQ(prompts, 0) << "already offline";

  m_window->network().GoOnline();
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = true; });
  m_window->messages().dispatch(WindowMessage::WM_NET_ERROR, 0, {});
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(ClientConfig().UserState, 1);
  EXPECT_FALSE(UserInfo().LoggedIn);
  EXPECT_EQ(loggedActions(), QStringList{QStringLiteral("网络通讯异常，切换为离线模式")});
}

// Offline the counters show this station's prints of today, after start and whenever the
// print queue falls idle; logged in, the service's counts replace them.
TEST_F(NetworkModeTest, OfflineCountersShowTodaysLocalPrintsUntilTheServiceAnswers) {
  const RightPanelUi& right = m_window->ui().right;
  LocalRecordDatabase::PrintRow row;
  // Has to be today's date in this format, because the offline counters take in only the prints of
  // the current day.
  row.PrintDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  row.Paper = 1;
  row.Copies = 2;
  ASSERT_NE(m_window->database(), nullptr);
  ASSERT_TRUE(m_window->database()->recordPrint(row));
  m_window->messages().dispatch(WindowMessage::WM_PRINT_IDLE, 0, MessagePayload{});
  // One record with two copies shows as 2, so copies are added up and not records. Paper 1 belongs
  // to the 5 x 7 label, the same position that this size has in the array of counts.
  EXPECT_EQ(right.lbl5x7->text(), QStringLiteral("2"));
  EXPECT_TRUE(m_queries.isEmpty()) << "nothing is asked of the service while offline";

  EditUserInfo([](TUserInfo& user) { user.LoggedIn = true; });
  reply(1, QStringLiteral(R"({"code":0,"info":[{"%1":"4 x 6","count":7}]})").arg(kServicePaperSizeKey));
  EXPECT_EQ(right.lbl4x6->text(), QStringLiteral("7"));
  // The service's reply replaces the whole set: the local 2 is gone although the record is still
  // in the database.
  EXPECT_EQ(right.lbl5x7->text(), QStringLiteral("0"));
  // Logged in, an idle queue sends a query instead of reading the database. No reply is delivered
  // here, so the label keeps its 0.
  m_window->messages().dispatch(WindowMessage::WM_PRINT_IDLE, 0, MessagePayload{});
  EXPECT_EQ(m_queries.size(), 1);
  EXPECT_EQ(right.lbl5x7->text(), QStringLiteral("0"));
}

TEST_F(NetworkModeTest, LoginItemFollowsRegistrationAndLogin) {
  QAction* login = m_window->ui().menus.mniLogin;
  m_window->commands().bind(login, [] {});
  // Emitted by hand in place of opening the menu; the item's state is worked out again each time
  // the menu is about to show.
  Q_EMIT m_window->ui().menus.pmLogin->aboutToShow();
  EXPECT_TRUE(login->isEnabled());
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = true; });
  Q_EMIT m_window->ui().menus.pmLogin->aboutToShow();
  EXPECT_FALSE(login->isEnabled());
}

} // namespace
