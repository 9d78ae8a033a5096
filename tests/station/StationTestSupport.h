#pragma once

#include "ConfigTestSupport.h"
#include "FtpInfo.h"
#include "OperationLog.h"
#include "ProgramFolder.h"
#include "SystemActions.h"

#include <QDir>

#include <memory>

// Records power requests; nothing in a test ever powers anything off.
class RecordingPowerControl final : public IPowerControl {
public:
  bool shutdown(Mode mode) override {
    modes.append(mode);
    return true;
  }
  QList<Mode> modes;
};

// A fresh program folder holding config.dat and the user store, the configuration back at
// its defaults (a registered station, so no first-show dialog waits for an answer), and
// recording doubles for the autostart entry and the power seam.
class StationTest : public ConfigStoreTest {
protected:
  void SetUp() override {
    ConfigStoreTest::SetUp();
    SetProgramFolder(m_dir.path());
    m_power = std::make_shared<RecordingPowerControl>();
    InstallPowerControl(m_power);
    EditClientConfig([](TClientConfig& config) { config.Registered = true; });
    // The log upload at the end of every window meets a closed port at once.
    FtpInfo().host = QStringLiteral("127.0.0.1");
    FtpInfo().port = 1;
    ClearLogList();
  }

  void TearDown() override {
    InstallPowerControl(nullptr);
    ClearLogList();
    SetLogEnabledQuery({});
    SetLogClock({});
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    SetProgramFolder(QDir::tempPath() + QStringLiteral("/ortivo-test-no-program-folder"));
    ConfigStoreTest::TearDown();
  }

  std::shared_ptr<RecordingPowerControl> m_power;
};
