/*
 * Sends service requests to a local simulator and checks both ends: the messages a
 * RecordingMessageTarget receives and the request the simulator recorded. Most tests go through
 * runRequest, which runs the request to its end on the calling thread, so the results can be read
 * at once; the test of Start has to wait for its reply. Cookies, service settings, user info and
 * the log are shared with the code under test. ServiceSimTest resets the simulator, settings,
 * cookies and log before each test, so a test sets only what differs.
 */
#include "LogList.h"
#include "RecordingMessageTarget.h"
#include "RegistrationRules.h"
#include "Relogin.h"
#include "ServiceTestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using TDataTransTest = ServiceSimTest;

// An endpoint that got no request gives an empty object, whose values are undefined and not null.
// The checks for a null cookie therefore also prove that the request arrived.
QJsonObject lastRequest(const QString& endpoint) {
  const QJsonArray requests = ServiceSimTest::sim().requestsOf(endpoint);
  return requests.isEmpty() ? QJsonObject() : requests.last().toObject();
}

// One request run to its end on this thread, as the request thread runs it.
QList<RecordingMessageTarget::Entry> runRequest(RequestKind kind, const QString& parameters,
                                                const TDataTrans::Options& options) {
  // The target can be a local variable because Run has finished with it before the entries are
  // read.
  RecordingMessageTarget target;
  TDataTrans::Run(&target, kind, parameters, options);
  return target.entries();
}

QList<RecordingMessageTarget::Entry> runRequest(RequestKind kind, const QString& parameters) {
  return runRequest(kind, parameters, TDataTrans::Options{});
}

// Both texts must match within the same entry; an action from one entry and a detail from another
// do not count.
bool hasLogEntry(const QString& action, const QString& detail) {
  for (const auto& entry : LogEntries().snapshot()) {
    if (entry.Action == action && entry.Nodes == detail) {
      return true;
    }
  }
  return false;
}

TEST_F(TDataTransTest, StartAnnouncesTheRequestBeforeReturningAndRepliesFromItsOwnThread) {
  RecordingMessageTarget target;
  TDataTrans::Start(&target, RequestKind::Logout, QString());
  ASSERT_EQ(target.count(), 1);
  EXPECT_EQ(target.entries().first().message, WindowMessage::WM_HTTP_START);
  EXPECT_EQ(target.entries().first().thread, QThread::currentThread());
  // The reply comes from another thread, so the test has to wait for the second message before it
  // reads it.
  ASSERT_TRUE(target.waitForCount(2, std::chrono::seconds(10)));
  const auto reply = target.entries().at(1);
  EXPECT_EQ(reply.message, WindowMessage::WM_HTTP_REPLY);
  // A wParam of 1 marks a request that succeeded; the failed requests further down bring 0.
  EXPECT_EQ(reply.wParam, 1);
  EXPECT_NE(reply.thread, QThread::currentThread());
  // An empty parameter string posts an empty body.
  EXPECT_EQ(reply.text.trimmed(), QStringLiteral("{\"code\":0,\"result\":\"ok!\"}"));
  EXPECT_EQ(lastRequest(QStringLiteral("logout")).value(QStringLiteral("body")).toString(), QString());
}

TEST_F(TDataTransTest, TheBodyIsTheTrimmedParameterStringWithSpacesKeptAndAmpersandsSplitting) {
  const auto replies = runRequest(RequestKind::ScrapQuery, QStringLiteral("  start=2024-06-01 00:00:00&operator=A&B  "));
  ASSERT_EQ(replies.size(), 1);
  const QJsonObject request = lastRequest(QStringLiteral("scrap_query"));
  // Only the outer blanks are removed. The body is otherwise sent as given, so a value that holds
  // an ampersand has to be encoded by whoever builds the parameters, or "A&B" ends at A.
  EXPECT_EQ(request.value(QStringLiteral("body")).toString(), QStringLiteral("start=2024-06-01 00:00:00&operator=A&B"));
  const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
  EXPECT_EQ(headers.value(QStringLiteral("Content-Type")).toString(),
            QStringLiteral("application/x-www-form-urlencoded;charset=utf-8"));
  EXPECT_EQ(headers.value(QStringLiteral("Accept-Charset")).toString(), QStringLiteral("utf-8"));
  EXPECT_EQ(request.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
}

TEST_F(TDataTransTest, TheSmsCodeGoesToTheGatewayInTheUrlAndItsSuccessSendsNothing) {
  // The gateway account is taken from the settings the simulator handed out, since the simulator
  // checks it and records whether it was accepted.
  const QString parameters = SecurityCodeParameters(QStringLiteral("13812345678"), QStringLiteral("042517"),
                                                    ServiceSettings().SmsSerial, ServiceSettings().SmsPassword);
  const auto replies = runRequest(RequestKind::SmsCode, parameters);
  // Success is silent for this kind alone among those run here; its failure does send a reply, as
  // the next test shows.
  EXPECT_TRUE(replies.isEmpty());
  const QJsonObject request = lastRequest(QStringLiteral("sms"));
  EXPECT_EQ(request.value(QStringLiteral("body")).toString(), QString());
  EXPECT_EQ(request.value(QStringLiteral("path")).toString(), QStringLiteral("/mdgxsend.ashx"));
  EXPECT_EQ(request.value(QStringLiteral("query")).toString(), parameters);
  const QJsonArray sms = sim().state().value(QStringLiteral("sms")).toArray();
  ASSERT_EQ(sms.size(), 1);
  EXPECT_TRUE(sms.first().toObject().value(QStringLiteral("accepted")).toBool()) << "gateway account refused";
  EXPECT_EQ(sms.first().toObject().value(QStringLiteral("code")).toString(), QStringLiteral("042517"));
}

TEST_F(TDataTransTest, AFailedRequestLogsAndRepliesWithTheFailureTextOfItsKind) {
  // A failed query has no text of its own, so its reply is empty and only the wParam of 0 tells
  // the failure.
  const std::pair<RequestKind, QString> kinds[] = {
      {RequestKind::Register, QStringLiteral("{\"result\":\"注册失败\"}")},
      {RequestKind::Login, QStringLiteral("{\"code\":-1,\"result\":\"登录失败\"}")},
      {RequestKind::Logout, QStringLiteral("{\"result\":\"退出失败\"}")},
      {RequestKind::PrintQuery, QString()},
      {RequestKind::SmsCode, QStringLiteral("{\"result\":\"验证码发送失败\"}")},
      {RequestKind::ScrapRecord, QStringLiteral("{\"code\":-1,\"result\":\"上传报废数据失败\"}")},
  };
  // The fault covers every endpoint and has to outlast all six requests of the loop.
  ASSERT_TRUE(fault(QStringLiteral("*"), QStringLiteral("http_error"), {{QStringLiteral("count"), -1}}));
  for (const auto& [kind, failureText] : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto replies = runRequest(kind, QStringLiteral("a=1"));
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().wParam, 0);
    EXPECT_EQ(replies.first().text, failureText);
    EXPECT_TRUE(hasLogEntry(KindInfo(kind).logLabel + QStringLiteral("通讯异常！"), QStringLiteral("操作失败 网络异常!")));
  }
}

TEST_F(TDataTransTest, ALoginThatFailsOnTheNetworkLeavesNoCookieAndTheNextQueryCarriesNone) {
  SessionCookies().replace({QStringLiteral("PHPSESSID=stale")});
  TServiceSettings down = sim().settings();
  // Nothing is expected to listen on this port, so the login fails without any answer from a
  // service.
  down.ApiBaseUrl = QStringLiteral("http://127.0.0.1:1");
  // The settings come through a function, and the lambda holds its own copy of them. The station's
  // shared settings stay pointed at the simulator for the query that follows.
  const auto replies = runRequest(RequestKind::Login, demoLoginParameters(), TDataTrans::Options{TDataTrans::kReadTimeoutMs, [down] { return down; }});
  ASSERT_EQ(replies.size(), 1);
  EXPECT_EQ(replies.first().wParam, 0);
  // The stale cookie is gone although the login failed, so a later query cannot go out under the
  // old session.
  EXPECT_TRUE(SessionCookies().isEmpty());

  (void)runRequest(RequestKind::PrintQuery, QStringLiteral("start=2024-06-01 00:00:00&end=2024-06-01 23:59:59"));
  const QJsonObject query = lastRequest(QStringLiteral("print_query"));
  EXPECT_TRUE(query.value(QStringLiteral("cookie")).isNull());
}

TEST_F(TDataTransTest, TwoCookiesFromALoginAreKeptAndOnlyTheFirstIsSent) {
  ASSERT_TRUE(sim().control({{QStringLiteral("action"), QStringLiteral("login_cookies")}, {QStringLiteral("count"), 2}}));
  SessionCookies().replace({QStringLiteral("OLD=1")});
  const auto login = runRequest(RequestKind::Login, demoLoginParameters());
  ASSERT_EQ(login.size(), 1);
  EXPECT_EQ(login.first().wParam, 1);
  EXPECT_TRUE(lastRequest(QStringLiteral("login")).value(QStringLiteral("cookie")).isNull()) << "a login sends no cookie";
  const QStringList cookies = SessionCookies().entries();
  // Exactly two entries show that the login replaced the old cookie and did not add to it.
  ASSERT_EQ(cookies.size(), 2);

  const auto query = runRequest(RequestKind::PrintQuery, QStringLiteral("start=2024-06-01 00:00:00&end=2024-06-01 23:59:59"));
  ASSERT_EQ(query.size(), 1);
  EXPECT_EQ(lastRequest(QStringLiteral("print_query")).value(QStringLiteral("cookie")).toString(), cookies.first());
}

TEST_F(TDataTransTest, ASilentServiceEndsTheRequestAfterTheReadTimeout) {
  // The service answers after 3000 ms while the request below waits only 300 ms, so the time limit
  // ends it.
  ASSERT_TRUE(fault(QStringLiteral("print_query"), QStringLiteral("delay"), {{QStringLiteral("ms"), 3000}}));
  const auto replies = runRequest(RequestKind::PrintQuery, QStringLiteral("start=x&end=y"), TDataTrans::Options{300, {}});
  ASSERT_EQ(replies.size(), 1);
  EXPECT_EQ(replies.first().wParam, 0);
  EXPECT_EQ(replies.first().text, QString());
}

TEST_F(TDataTransTest, TheReloginRefillsTheCookiesOnlyWhenTheServiceAcceptsIt) {
  // Relogin takes no arguments and reads the account from the shared user info, where the password
  // is stored as a digest.
  EditUserInfo([](TUserInfo& info) {
    info.mid = QString::fromLatin1(ServiceSimulator::kDemoMid);
    info.Password = PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword));
  });
  ASSERT_TRUE(Relogin());
  ASSERT_EQ(SessionCookies().entries().size(), 1);
  const auto query = runRequest(RequestKind::PrintQuery, QStringLiteral("start=x&end=y"));
  ASSERT_EQ(query.size(), 1);
  // A code of 0 shows that the service accepts the new cookie, not merely that one was stored.
  EXPECT_TRUE(query.first().text.startsWith(QStringLiteral("{\"code\":0"))) << query.first().text.toStdString();

  const QStringList held = SessionCookies().entries();
  EditUserInfo([](TUserInfo& info) { info.Password = PasswordDigest(QStringLiteral("wrong")); });
  EXPECT_FALSE(Relogin());
  // A refused relogin keeps the cookies held before, unlike the ordinary login above, which drops
  // them when the network fails.
  EXPECT_EQ(SessionCookies().entries(), held);
}

} // namespace
