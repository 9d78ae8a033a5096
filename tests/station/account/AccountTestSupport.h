/*
 * Runs the account tests against one local service simulator: the suite starts it once, and each
 * test's set-up resets it, copies its settings into the station's and empties the cookies.
 * Tear-down waits for running transfers before it clears that shared state. The helpers read or
 * change the same process-wide settings, user data and log, so they count on set-up having run.
 */
#pragma once

#include "LogList.h"
#include "OperationLog.h"
#include "PasswordDigest.h"
#include "ScriptedPrompter.h"
#include "ServiceSimulator.h"
#include "SessionCookies.h"
#include "StationTestSupport.h"
#include "TDataTrans.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <memory>

// A station folder and one simulator for the suite; every test starts with the simulator's
// received requests forgotten, one login cookie per login, no cookie held, logging on.
class AccountTest : public StationTest {
public:
  static ServiceSimulator& sim() { return *s_sim; }

protected:
  static void SetUpTestSuite() {
    s_sim = std::make_unique<ServiceSimulator>();
    // The error text is copied before the simulator is released. With s_sim null, SetUp fails each
    // test with that text before sim() is dereferenced.
    if (!s_sim->start()) {
      s_startError = s_sim->error();
      s_sim.reset();
    }
  }
  static void TearDownTestSuite() { s_sim.reset(); }

  void SetUp() override {
    StationTest::SetUp();
    ASSERT_TRUE(s_sim) << s_startError.toStdString();
    ASSERT_TRUE(sim().control(QJsonObject{{QStringLiteral("action"), QStringLiteral("reset")}}));
    ServiceSettings() = sim().settings();
    SessionCookies().clear();
    SetLogEnabledQuery([] { return true; });
  }

  void TearDown() override {
    EXPECT_TRUE(TDataTrans::WaitForIdle(15000));
    SessionCookies().clear();
    StationTest::TearDown();
  }

  static void useDemoAccount() {
    EditUserInfo([](TUserInfo& info) { info.mid = QString::fromLatin1(ServiceSimulator::kDemoMid); });
  }
  // Requests to this port are meant to fail to connect. The next test's SetUp puts the simulator's
  // settings back.
  static void serviceDown() { ServiceSettings().ApiBaseUrl = QStringLiteral("http://127.0.0.1:1"); }

  [[nodiscard]] static bool logged(const QString& action, const QString& detail) {
    for (const TLogInfo& entry : LogEntries().snapshot()) {
      if (entry.Action == action && entry.Nodes == detail) {
        return true;
      }
    }
    return false;
  }

  static void screenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
    widget.show();
    // Layout and paint events queued by show() have to run before the grab.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/") + name));
  }

  ScriptedPrompter m_prompter;

private:
  inline static std::unique_ptr<ServiceSimulator> s_sim;
  inline static QString s_startError;
};
