/*
 * Tests how the station program is left or sent to the background, from the bare decision up to
 * the full main window. A table drives LeaveController with lambdas in place of the pending work,
 * the exit dialog and the hiding. The exit dialog and the tray controller are then tested alone,
 * with the password check and the tray's availability passed in as functions. The last test joins
 * these parts through the menu actions of TfrmMain. ScriptedPrompter gives the answers and records
 * the boxes, so no message box waits for a person.
 */
#include "shell/LeaveController.h"
#include "shell/MainWindowTexts.h"
#include "ScriptedPrompter.h"
#include "shell/ShellState.h"
#include "shell/TfrmExit.h"
#include "StationTestSupport.h"
#include "shell/TfrmMain.h"
#include "shell/TrayController.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct LeaveRow {
  // Becomes the end of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  bool updateRunning;
  bool forcedExit;
  bool uploadRecordsPending;
  bool ftpPending;
  // Empty in the rows that expect no yes/no question; the update notice is a box too, but needs no
  // answer here.
  QList<bool> answers;      // to "正在处理任务…"
  bool exitDialogOk;
  bool expectLeave;
  bool expectHidden;
  const char* expectFirstBox; // "" when none
  bool expectExitDialog;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LeaveRow; without it a failing row is printed as raw bytes.
void PrintTo(const LeaveRow& row, std::ostream* os) {
  *os << row.name;
}

class ConfirmLeaveTable : public ::testing::TestWithParam<LeaveRow> {};

TEST_P(ConfirmLeaveTable, Decides) {
  const LeaveRow& row = GetParam();
  ShellState state;
  state.updateRunning = row.updateRunning;
  state.forcedExit = row.forcedExit;
  ScriptedPrompter prompter;
  prompter.answers = row.answers;
  LeavePendingWork pending;
  pending.uploadRecords = [&] { return row.uploadRecordsPending; };
  pending.ftpTransfers = [&] { return row.ftpPending; };
  QString dialogCaption;
  bool hidden = false;
  LeaveController leave(
      state, prompter, pending,
      [&](const QString& caption) {
        dialogCaption = caption;
        return row.exitDialogOk;
      },
      [&] { hidden = true; });

  // For "ftp_pending_no_asks_password" the scripted false declines the background, the dialog
  // callback then runs and returns true, and so the call returns true with hidden still false.
  EXPECT_EQ(leave.ConfirmLeave(MainText::kRestart), row.expectLeave);
  EXPECT_EQ(hidden, row.expectHidden);
  if (*row.expectFirstBox == '\0') {
    EXPECT_TRUE(prompter.shown.isEmpty());
  } else {
    // Stops the test here, because first() must not be called on an empty list.
    ASSERT_FALSE(prompter.shown.isEmpty());
    EXPECT_EQ(prompter.shown.first().text, QString::fromUtf8(row.expectFirstBox));
    EXPECT_EQ(prompter.shown.first().caption, QStringLiteral("提示"));
  }
  EXPECT_EQ(!dialogCaption.isEmpty(), row.expectExitDialog);
  if (row.expectExitDialog) {
    EXPECT_EQ(dialogCaption, QStringLiteral("重启")) << "the exit dialog is captioned with the operation";
  }
}

const char* const kUpdate = "软件正在升级，请勿强行退出程序！";
const char* const kPending = "正在处理任务，是否切换到后台运行？";

// forcedExit lifts the refusal during an update and skips the question about FTP transfers, but
// pending upload records are still asked about. Hiding and leaving exclude each other: the rows
// that expect hidden expect false from ConfirmLeave.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmLeaveTable,
    ::testing::Values(
        LeaveRow{"idle_password_ok", false, false, false, false, {}, true, true, false, "", true},
        LeaveRow{"idle_password_refused", false, false, false, false, {}, false, false, false, "", true},
        LeaveRow{"update_running_refuses", true, false, false, false, {}, true, false, false, kUpdate, false},
        LeaveRow{"update_running_forced_exit_asks_password", true, true, false, false, {}, true, true, false, "", true},
        LeaveRow{"ftp_pending_yes_hides", false, false, false, true, {true}, true, false, true, kPending, false},
        LeaveRow{"ftp_pending_no_asks_password", false, false, false, true, {false}, true, true, false, kPending, true},
        LeaveRow{"ftp_pending_forced_exit_skips_question", false, true, false, true, {}, true, true, false, "", true},
        LeaveRow{"upload_records_pending_forced_exit_still_asks", false, true, true, false, {true}, true, false, true,
                 kPending, false}),
    [](const ::testing::TestParamInfo<LeaveRow>& info) { return std::string(info.param.name); });

// The password check is the exit dialog's seam; a wrong password keeps the dialog open.
TEST(TfrmExit, ChecksPasswordAndStaysOpenOnAWrongOne) {
  ScriptedPrompter prompter;
  QStringList tried;
  TfrmExit dialog(
      QStringLiteral("退出系统"),
      [&](const QString& typed) {
        tried.append(typed);
        return typed == QStringLiteral("583");
      },
      prompter);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("退出系统"));
  QSignalSpy accepted(&dialog, &QDialog::accepted);
  dialog.show();

  QLineEdit* password = dialog.passwordEdit();
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  QTest::keyClicks(password, QStringLiteral("123"));
  dialog.findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
  // A wrong password must neither accept nor close the dialog; it shows one error box and runs the
  // check once.
  EXPECT_EQ(accepted.count(), 0);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(prompter.shown.size(), 1);
  EXPECT_EQ(prompter.shown[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(prompter.shown[0].text, QStringLiteral("密码错误"));
  // The rejected text is left selected, so that the next typing replaces it.
  EXPECT_EQ(password->selectedText(), QStringLiteral("123"));

  password->clear();
  QTest::keyClicks(password, QStringLiteral("583"));
  QTest::keyClick(password, Qt::Key_Return); // Enter presses OK
  EXPECT_EQ(accepted.count(), 1);
  // One entry for each press of OK, in order: the click and the Enter key each ran the check
  // exactly once.
  EXPECT_EQ(tried, (QStringList{QStringLiteral("123"), QStringLiteral("583")}));
}

TEST(TfrmExit, DefaultCaption) {
  ScriptedPrompter prompter;
  TfrmExit dialog(QString(), {}, prompter);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("退出"));
}

TEST(TrayController, WithoutNotificationAreaTheWindowGoesToTheTaskbar) {
  QWidget window;
  QMenu menu;
  window.show();
  int shown = 0;
  // The last argument reports whether a notification area exists. With false, a hidden window
  // would have no icon to bring it back, so it has to be minimised instead.
  TrayController tray(&window, &menu, [&] { ++shown; }, [] { return false; });
  tray.hideToBackground();
  EXPECT_FALSE(tray.iconShown());
  EXPECT_TRUE(window.isMinimized()) << "reachable from the taskbar, never lost";
}

TEST(TrayController, WithNotificationAreaTheWindowHidesBehindTheIcon) {
  QWidget window;
  QMenu menu;
  window.show();
  TrayController tray(&window, &menu, [] {}, [] { return true; });
  tray.hideToBackground();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(tray.iconShown());
  tray.removeIcon();
  EXPECT_FALSE(tray.iconShown());
}

// The desktop's minimise command takes the window off the screen as hiding to the background
// does; "最小化" from the menu only minimises it.
TEST(TrayController, TheDesktopsMinimiseHidesTheWindowTheMenuOnlyMinimisesIt) {
  for (const bool trayPresent : {true, false}) {
    QWidget window;
    QMenu menu;
    window.show();
    TrayController tray(&window, &menu, [] {}, [trayPresent] { return trayPresent; });
    window.setWindowState(Qt::WindowMinimized);
    if (trayPresent) {
      // The window may hide only after the state change has been processed, so the test runs the
      // event loop until it is gone, for five seconds at most.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
      EXPECT_TRUE(tray.iconShown()) << "the icon brings it back";
    } else {
      // Lets a delayed hide take place before the check; otherwise the window could pass here and
      // vanish a moment later.
      QCoreApplication::processEvents();
      EXPECT_TRUE(window.isVisible() && window.isMinimized()) << "on the taskbar, never lost";
    }
    tray.removeIcon();
  }

  QWidget window;
  QMenu menu;
  window.show();
  TrayController tray(&window, &menu, [] {}, [] { return true; });
  // The tray is available here, so the window stays on the taskbar because of the command used and
  // not for want of an icon.
  tray.minimiseByMenu();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible() && window.isMinimized());
  EXPECT_FALSE(tray.iconShown());
}

class LeaveFromMainWindow : public StationTest {};

// Exit with uploads queued: Yes hides the window; "退出程序" from the icon menu then skips
// the question and leaves after the password.
TEST_F(LeaveFromMainWindow, ForcedExitFromTrayMenuSkipsQueueQuestion) {
  ScriptedPrompter prompter;
  // A single answer, for the queue question that the first exit asks.
  prompter.answers = {true};
  MainWindowOptions options;
  options.prompter = &prompter;
  options.trayAvailable = [] { return true; };
  TfrmMain window(options);
  bool ftpQueued = true;
  // Stays true to the end, so at the second exit there is still work that could be asked about.
  window.hooks().pendingWork.ftpTransfers = [&] { return ftpQueued; };
  window.hooks().exitPasswordAccepted = [](const QString&) { return true; };
  QSignalSpy closed(&window, &TfrmMain::closed);
  window.FormCreate();
  window.show();

  window.ui().menus.mniClose->trigger();
  EXPECT_EQ(closed.count(), 0);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.tray().iconShown());

  // The exit dialog needs the password typed; answer it as the operator would.
  QTimer::singleShot(0, [] {
    // Runs inside the dialog's own event loop. The trigger of mniExit below does not return until
    // the dialog closes, so this click has to be queued before it.
    auto* dialog = qobject_cast<TfrmExit*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
  });
  window.ui().menus.mniExit->trigger();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(prompter.shown.size(), 1) << "the queue question is asked only the first time";
}

} // namespace
