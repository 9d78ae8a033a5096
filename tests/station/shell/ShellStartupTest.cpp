/*
 * Tests the main window's start and end sequences and the access to its settings. A test first
 * writes the shared client config and user info, sets the hooks, and then calls FormCreate, which
 * reads both, corrects them and saves. Hooks for the date, the registration hint and the login
 * stand in for the clock and the dialogs. What must happen after the window appears is waited for
 * through startupDone, and the end sequence is reached by destroying the window.
 */
#include "printflow/PrintFlow.h"
#include "shell/CommandSlots.h"
#include "records/LocalRecordDatabase.h"
#include "PasswordDigest.h"
#include "shell/NetworkModeMarks.h"
#include "shell/RegisterReminder.h"
#include "shell/SettingsAccess.h"
#include "shell/StationStatusBar.h"
#include "StationTestSupport.h"
#include "shell/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

class ShellStartupTest : public StationTest {};

// The receipt numbers run within one day: a stored date other than today sets both to 0 and stores
// the new date, so the next start on that day leaves them alone.
TEST_F(ShellStartupTest, FirstStartOfANewDayResetsBothReceiptNumbers) {
  const QDate today(2024, 6, 12);
  EditClientConfig([&](TClientConfig& config) {
    config.Date = today.addDays(-1);
    config.DownloadReceiptID = 41;
    config.AccountsReceiotID = 7;
  });
  {
    TfrmMain window;
    // Has to be set before FormCreate, which compares the stored date with this one.
    window.hooks().today = [&] { return today; };
    window.FormCreate();
  }
  EXPECT_EQ(ClientConfig().DownloadReceiptID, 0);
  EXPECT_EQ(ClientConfig().AccountsReceiotID, 0);
  EXPECT_EQ(ClientConfig().Date, today);
  EXPECT_TRUE(configDatText().contains(QStringLiteral("Date=2024-06-12"))) << configDatText().toStdString();

  // A second start on the same day keeps the numbers running.
  EditClientConfig([](TClientConfig& config) { config.DownloadReceiptID = 3; });
  TfrmMain again;
  again.hooks().today = [&] { return today; };
  again.FormCreate();
  EXPECT_EQ(ClientConfig().DownloadReceiptID, 3);
}

TEST_F(ShellStartupTest, EveryStartIsOfflineAndShowsTheConfiguredState) {
  EditClientConfig([](TClientConfig& config) {
    config.Caption = QStringLiteral("西湖景区照片打印");
    config.Layout = 9;
    // Starts from a config and a user that look online, so that the offline values checked below
    // can only come from the start sequence.
    config.UserState = 0;
    config.LUserState = 0;
    config.SoftVersion = 108;
    config.PrintQrcode = false;
    config.OnlyPrintDownloadReceipt = true;
    config.PrintDownloadReceipt = false;
    config.MergeDownloadReceipt = true;
    config.MonitorMode = 1;
    config.MonitorTime = 2;
  });
  EditUserInfo([](TUserInfo& info) {
    info.mid = QStringLiteral("M2048");
    info.LoggedIn = true;
  });
  TfrmMain window;
  window.FormCreate();

  const MainWindowUi& ui = window.ui();
  EXPECT_EQ(ui.top.lblCaption->text(), QStringLiteral("西湖景区照片打印"));
  EXPECT_TRUE(window.findChild<QRadioButton*>(QStringLiteral("rb9"))->isChecked());
  EXPECT_EQ(ClientConfig().UserState, 1);
  EXPECT_EQ(ClientConfig().LUserState, 1);
  EXPECT_FALSE(UserInfo().LoggedIn);
  EXPECT_TRUE(window.netMarks().isMarked(NetMode::Offline));
  EXPECT_FALSE(window.netMarks().isMarked(NetMode::Online));
  EXPECT_TRUE(configDatText().contains(QStringLiteral("UserState=1")));
  EXPECT_EQ(ui.stsbrInfo->panelText(StatusPanel::LocalVersion), QStringLiteral("本地版本号：  108"));
  EXPECT_EQ(ui.stsbrInfo->panelText(StatusPanel::ServerVersion), QStringLiteral("服务器版本号： 未登录"));
  EXPECT_FALSE(ui.right.chkPrintQrcode->isChecked());
  EXPECT_TRUE(ui.right.chkOnlyPrintDownloadReceipt->isChecked());
  EXPECT_FALSE(ui.right.chkPrintDownloadReceipt->isChecked());
  // The result of the three receipt switches set above together: only the receipt, no separate
  // receipt, and merging on.
  EXPECT_EQ(window.printFlow().receiptMode(), 2);
  EXPECT_EQ(window.state().namePrefix, QStringLiteral("M2048"));
  EXPECT_TRUE(window.monitorTimer()->isActive());
  // MonitorTime is in minutes and the timer in milliseconds: 2 x 60 x 1000 = 120000.
  EXPECT_EQ(window.monitorTimer()->interval(), 120'000);
  // The window is never shown in this test, so isVisible() would be false for every label;
  // isVisibleTo() asks whether it would appear with the window.
  EXPECT_TRUE(ui.right.lblColorTemplate->isVisibleTo(&window)) << "no colour template yet";
  ASSERT_NE(window.database(), nullptr);
  EXPECT_TRUE(window.database()->isOpen());
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("data/Data.db"))));
}

TEST_F(ShellStartupTest, UnregisteredStationIsRemindedAtFirstShowAndRegistersOnOk) {
  EditClientConfig([](TClientConfig& config) { config.Registered = false; });
  TfrmMain window;
  int hints = 0;
  int registrations = 0;
  // Agrees the first time only, so one registration is expected from the first hint and none from
  // a later one.
  window.hooks().showRegisterHint = [&] { return ++hints == 1; };
  window.commands().bind(window.ui().menus.mniRegister, [&] { ++registrations; });
  window.FormCreate();
  EXPECT_TRUE(window.ui().menus.mniRegister->isEnabled());
  EXPECT_TRUE(window.registerReminder().timer()->isActive());
  // Two hours in milliseconds: 2 x 60 x 60 x 1000.
  EXPECT_EQ(window.registerReminder().timer()->interval(), 7'200'000);
  EXPECT_EQ(window.state().namePrefix, QStringLiteral("ABCD"));

  window.show();
  // The hint comes after the window is shown, out of the event loop, so the test has to keep that
  // loop running until the start is complete.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.state().startupDone; }, 2000));
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(registrations, 1);
}

TEST_F(ShellStartupTest, RegisteredStationGetsNoRegistrationCommandOrReminder) {
  TfrmMain window;
  int hints = 0;
  // Would agree if it were ever asked; the count at the end shows that it was not.
  window.hooks().showRegisterHint = [&] { return ++hints > 0; };
  window.commands().bind(window.ui().menus.mniRegister, [] {});
  window.FormCreate();
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.state().startupDone; }, 2000));
  EXPECT_FALSE(window.ui().menus.mniRegister->isEnabled());
  EXPECT_FALSE(window.registerReminder().timer()->isActive());
  EXPECT_EQ(hints, 0);
}

TEST_F(ShellStartupTest, AutoDeletePurgesOnlyFoldersPastTheirKeepingDays) {
  EditClientConfig([](TClientConfig& config) {
    config.AutoDelete = true;
    config.PhotoSaveDay = 3;
  });
  EditUserInfo([](TUserInfo& info) { info.FolderId = 12; });
  for (const char* folder : {"Photo/ABCD24060100011", "Photo/ABCD24061000012", "OfflineData/20240601",
                             "OfflineData/20240611", "Photo/notes"}) {
    // The folders are all created now, so their age can only be read from the names: yyMMdd after
    // the letters under Photo, yyyyMMdd under OfflineData.
    ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(folder))));
  }
  TfrmMain window;
  window.hooks().today = [] { return QDate(2024, 6, 12); };
  window.FormCreate();
  // With today at 12 June and three days kept, the folders of 1 June are 11 days old and go, while
  // those of 10 and 11 June are two days old and one day old and stay.
  EXPECT_FALSE(QDir(path(QStringLiteral("Photo/ABCD24060100011"))).exists());
  EXPECT_TRUE(QDir(path(QStringLiteral("Photo/ABCD24061000012"))).exists());
  EXPECT_FALSE(QDir(path(QStringLiteral("OfflineData/20240601"))).exists());
  EXPECT_TRUE(QDir(path(QStringLiteral("OfflineData/20240611"))).exists());
}

TEST_F(ShellStartupTest, ANegativeKeepingCountKeepsTodaysFolders) {
  EditClientConfig([](TClientConfig& config) {
    config.AutoDelete = true;
    // Taken literally, this would move the limit to 13 June, past today, and today's folders would
    // count as expired.
    config.PhotoSaveDay = -1;
  });
  EditUserInfo([](TUserInfo& info) { info.FolderId = 12; });
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Photo/ABCD24061200012"))));
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("OfflineData/20240612"))));
  TfrmMain window;
  window.hooks().today = [] { return QDate(2024, 6, 12); };
  window.FormCreate();
  EXPECT_TRUE(QDir(path(QStringLiteral("Photo/ABCD24061200012"))).exists());
  EXPECT_TRUE(QDir(path(QStringLiteral("OfflineData/20240612"))).exists());
}

TEST_F(ShellStartupTest, TodaysLogOfEarlierRunsSurvivesTheFirstSave) {
  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = true; });
  AddLog(QStringLiteral("an earlier run"), QString(), 1);
  SaveLog();
  // Empties the list in memory but not the saved log, which leaves things as they are when a new
  // run of the program begins.
  ClearLogList();

  TfrmMain window;
  window.FormCreate();
  AddLog(QStringLiteral("this run"), QString(), 1);
  SaveLog();
  // Cleared again before loading, so that the entries checked below come from the saved log and
  // not from memory.
  ClearLogList();
  LoadLog();
  QStringList actions;
  for (const TLogInfo& entry : LogEntries().snapshot()) {
    actions.append(entry.Action);
  }
  EXPECT_TRUE(actions.contains(QStringLiteral("an earlier run")));
  EXPECT_TRUE(actions.contains(QStringLiteral("this run")));
  // Exactly once: the earlier entry is neither lost nor written a second time when the loaded log
  // is saved again.
  EXPECT_EQ(actions.count(QStringLiteral("an earlier run")), 1);
  window.FormDestroy();
}

TEST_F(ShellStartupTest, ExitPasswordIsTheLocalOneUnlessLoggedIn) {
  LoadConfig(); // a fresh station: no config.dat, no user store
  TfrmMain window;
  // Taken once and used both before and after the login below, so the check has to look at the
  // user info at each call and not remember it.
  const auto accepted = window.hooks().exitPasswordAccepted;
  EXPECT_TRUE(accepted(QStringLiteral("583"))) << "a fresh station's password";
  EXPECT_FALSE(accepted(QStringLiteral("584")));
  EXPECT_FALSE(accepted(QString()));

  EditClientConfig([](TClientConfig& config) { config.Registered = true; });
  EditUserInfo([](TUserInfo& info) {
    info.LoggedIn = true;
    // The user info holds a digest, while the check is given the plain text as typed.
    info.Password = PasswordDigest(QStringLiteral("service-pass"));
  });
  EXPECT_TRUE(accepted(QStringLiteral("service-pass")));
  // The local password stops working while a service user is logged in.
  EXPECT_FALSE(accepted(QStringLiteral("583")));
}

TEST_F(ShellStartupTest, EndSavesAndHandsADownloadedUpdateToTheUpdater) {
  // A stand-in updater that notes its arguments.
  QFile updater(path(QStringLiteral("Velmark")));
  ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
  // Writes its first argument to a file beside itself. The quotes keep the space in "update
  // 1.2.rar", and printf adds no line break, so the content can be compared exactly.
  updater.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/updater-ran\"\n");
  updater.close();
  // A newly written file has no execute permission and could not be started.
  updater.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EditClientConfig([](TClientConfig& config) { config.UpdateFile = QStringLiteral("update 1.2.rar"); });
  {
    TfrmMain window;
    window.FormCreate();
    // Changed after the start and never saved by the test, so finding it in config.dat shows that
    // the end sequence saves.
    EditClientConfig([](TClientConfig& config) { config.PhotoSaveDay = 9; });
    // Tells the end sequence that an update is ready; the updater is started when the window is
    // destroyed at the end of this block.
    window.state().updateReady = true;
  }
  EXPECT_TRUE(configDatText().contains(QStringLiteral("PhotoSaveDay=9")));
  // The updater is a process of its own and may finish after the window is gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path(QStringLiteral("updater-ran"))); }, 5000));
  QFile ran(path(QStringLiteral("updater-ran")));
  ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
  EXPECT_EQ(ran.readAll(), QByteArray("update 1.2.rar"));
}

class SettingsAccessTest : public StationTest {};

TEST_F(SettingsAccessTest, WhoMayOpenTheSettingsAndWhatFollowsThem) {
  // The hooks below refer to these; they must outlive the window, whose end sequence may still
  // report an idle print queue and ask for today's counts.
  int opened = 0;
  SettingsAccess::LoginOutcome login = SettingsAccess::LoginOutcome::Cancelled;
  int logins = 0;
  QStringList queries;
  TfrmMain window;
  window.hooks().settings.showSettings = [&] {
    ++opened;
    EditClientConfig([](TClientConfig& config) {
      // Stands for an operator changing settings in the dialog; the monitor timer must then run at
      // 5 x 60 x 1000 = 300000 ms without a restart.
      config.MonitorMode = 1;
      config.MonitorTime = 5;
    });
  };
  window.hooks().settings.loginForSettings = [&] {
    ++logins;
    // Returns the variable by its current value, so the test can turn a cancelled login into an
    // online one between two triggers.
    return login;
  };
  window.hooks().replies.sendPrintQuery = [&](const QString& parameters) { queries.append(parameters); };
  window.FormCreate();
  ASSERT_TRUE(window.ui().menus.mniConfig->isEnabled());

  // Registered, not logged in: the login decides.
  window.ui().menus.mniConfig->trigger();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(opened, 0) << "login cancelled";
  login = SettingsAccess::LoginOutcome::Online;
  window.ui().menus.mniConfig->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ClientConfig().UserState, 0) << "an online login takes the station online";
  // Going online asks for today's counts once; the cancelled login before it asked for nothing.
  EXPECT_EQ(queries.size(), 1);
  EXPECT_TRUE(window.monitorTimer()->isActive()) << "the changed settings apply at once";
  EXPECT_EQ(window.monitorTimer()->interval(), 300'000);

  // Registered and logged in: at once.
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = true; });
  window.ui().menus.mniConfig->trigger();
  EXPECT_EQ(opened, 2);
  // Still 2: a user who is already logged in gets the settings without another login.
  EXPECT_EQ(logins, 2);

  // Not registered: the exit password.
  EditClientConfig([](TClientConfig& config) { config.Registered = false; });
  // Accepts whatever is typed, so the dialog can be confirmed with an empty box.
  window.hooks().exitPasswordAccepted = [](const QString&) { return true; };
  QTimer::singleShot(0, [] {
    // Queued before the trigger below, which blocks until the exit dialog is closed.
    auto* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("退出系统"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
  });
  window.ui().menus.mniConfig->trigger();
  EXPECT_EQ(opened, 3);
}
