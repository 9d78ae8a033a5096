#pragma once

#include "ConfigTestSupport.h"
#include "OperationLog.h"
#include "PasswordDigest.h"
#include "ProgramFolder.h"
#include "ServiceSimulator.h"
#include "SessionCookies.h"
#include "TDataTrans.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// One simulator for the whole suite (it takes a second to start); every test starts with its
// received requests forgotten, no fault switch set, one login cookie, no login cookies held,
// a fresh program folder and the station pointed at the simulator.
class ServiceSimTest : public ConfigStoreTest {
protected:
  static void SetUpTestSuite() {
    s_sim = std::make_unique<ServiceSimulator>();
    if (!s_sim->start()) {
      s_startError = s_sim->error();
      s_sim.reset();
    }
  }
  static void TearDownTestSuite() { s_sim.reset(); }

  void SetUp() override {
    ConfigStoreTest::SetUp();
    ASSERT_TRUE(s_sim) << s_startError.toStdString();
    SetProgramFolder(m_dir.path());
    ASSERT_TRUE(sim().control(QJsonObject{{QStringLiteral("action"), QStringLiteral("reset")}}));
    ASSERT_TRUE(sim().control(
        QJsonObject{{QStringLiteral("action"), QStringLiteral("login_cookies")}, {QStringLiteral("count"), 1}}));
    ServiceSettings() = sim().settings();
    SessionCookies().clear();
    ClearLogList();
    SetLogEnabledQuery([] { return true; });
  }

  void TearDown() override {
    EXPECT_TRUE(TDataTrans::WaitForIdle(15000));
    SessionCookies().clear();
    ClearLogList();
    SetLogEnabledQuery({});
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    ConfigStoreTest::TearDown();
  }

public:
  static ServiceSimulator& sim() { return *s_sim; }

protected:

  static bool fault(const QString& endpoint, const QString& kind, QJsonObject extra = {}) {
    extra.insert(QStringLiteral("action"), QStringLiteral("fault"));
    extra.insert(QStringLiteral("endpoint"), endpoint);
    extra.insert(QStringLiteral("kind"), kind);
    return sim().control(extra);
  }

  static QString demoLoginParameters() {
    return QStringLiteral("mid=%1&pass=%2")
        .arg(QString::fromLatin1(ServiceSimulator::kDemoMid),
             PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword)));
  }

  inline static std::unique_ptr<ServiceSimulator> s_sim;
  inline static QString s_startError;
};
