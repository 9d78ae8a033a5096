/*
 * Tests the keyboard and mouse wheel commands of the main window. A table checks the plain
 * function that maps a key, its modifiers and the import state to a command. The controller tests
 * then send real events to a shown window and count the button clicks and hook calls that follow,
 * which covers focus, dialogs and key repeat. The import state is shared through the window's
 * state, so a test can switch it between two key presses.
 */
#include "shell/KeyboardController.h"
#include "shell/ShellKeys.h"
#include "shell/StationStatusBar.h"
#include "StationTestSupport.h"
#include "shell/TfrmMain.h"
#include "shell/ThumbArea.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <QTimer>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

struct KeyRow {
  int key;
  Qt::KeyboardModifiers modifiers;
  bool importBusy;
  ShellKey expected;
};

// The rows have no names and are numbered in the test output, so this text is what tells a failing
// case from the others.
void PrintTo(const KeyRow& row, std::ostream* os) {
  *os << "key " << row.key << " mods " << row.modifiers.toInt() << (row.importBusy ? " busy" : "") << " -> "
      << shellKeyName(row.expected);
}

class ShellKeyTable : public ::testing::TestWithParam<KeyRow> {};

TEST_P(ShellKeyTable, MapsKeyToAction) {
  const KeyRow& row = GetParam();
  // Compares the names instead of the enum values, so that a failure shows readable text.
  EXPECT_STREQ(shellKeyName(shellKeyFor(row.key, row.modifiers, row.importBusy)), shellKeyName(row.expected));
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Modifiers count: Ctrl+A does nothing although A alone pages back, yet Shift+D still pages on. A
// running import blocks the keys that import, delete a group, dissolve groups, change the
// selection or undo, while printing and paging go on working.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShellKeyTable,
    ::testing::Values(KeyRow{Qt::Key_F6, kCtrl, false, ShellKey::ToggleBars},
                      KeyRow{Qt::Key_F6, kNone, false, ShellKey::None},
                      KeyRow{Qt::Key_P, kNone, false, ShellKey::PrintSelected},
                      KeyRow{Qt::Key_P, kNone, true, ShellKey::PrintSelected},
                      KeyRow{Qt::Key_B, kNone, false, ShellKey::Import},
                      KeyRow{Qt::Key_B, kNone, true, ShellKey::None},
                      KeyRow{Qt::Key_F, kNone, false, ShellKey::Search},
                      KeyRow{Qt::Key_Delete, kNone, false, ShellKey::DeleteSelected},
                      KeyRow{Qt::Key_Delete, kShift, false, ShellKey::DeleteGroup},
                      KeyRow{Qt::Key_Delete, kShift, true, ShellKey::None},
                      KeyRow{Qt::Key_R, kNone, false, ShellKey::RotateLeft},
                      KeyRow{Qt::Key_T, kNone, false, ShellKey::RotateRight},
                      KeyRow{Qt::Key_A, kNone, false, ShellKey::PreviousPage},
                      KeyRow{Qt::Key_A, kCtrl, false, ShellKey::None},
                      KeyRow{Qt::Key_D, kNone, false, ShellKey::NextPage},
                      KeyRow{Qt::Key_D, kShift, true, ShellKey::NextPage},
                      KeyRow{Qt::Key_D, kCtrl, false, ShellKey::DissolveGroups},
                      KeyRow{Qt::Key_D, kCtrl, true, ShellKey::None},
                      KeyRow{Qt::Key_W, kNone, false, ShellKey::ToggleSelectAll},
                      KeyRow{Qt::Key_W, kNone, true, ShellKey::None},
                      KeyRow{Qt::Key_Q, kNone, false, ShellKey::DeselectGroup},
                      KeyRow{Qt::Key_Q, kNone, true, ShellKey::None},
                      KeyRow{Qt::Key_Z, kCtrl, false, ShellKey::UndoGroupMoves},
                      KeyRow{Qt::Key_Z, kNone, false, ShellKey::None},
                      KeyRow{Qt::Key_Z, kCtrl, true, ShellKey::None},
                      KeyRow{Qt::Key_X, kNone, false, ShellKey::None}));

class KeyboardControllerTest : public StationTest {};

// The keys reach the window even while a text box of the window has the focus, and they
// never reach a dialog's text box.
TEST_F(KeyboardControllerTest, WindowSeesKeysFirstButLeavesDialogsAlone) {
  TfrmMain window;
  window.show();
  auto* edit = new QLineEdit(&window);
  edit->show();
  edit->setFocus();

  QPushButton* printSelect = window.ui().right.btnPrintSelect;
  // A disabled button ignores click(), so the spy would count nothing.
  printSelect->setEnabled(true);
  QSignalSpy printed(printSelect, &QPushButton::clicked);
  // Sent to the text box on purpose: the window has to catch the key before the box does.
  QTest::keyClick(edit, Qt::Key_P);
  EXPECT_EQ(printed.count(), 1);
  EXPECT_TRUE(edit->text().isEmpty()) << "a command key is not typed into the box";

  QTest::keyClick(edit, Qt::Key_X);
  EXPECT_EQ(edit->text(), QStringLiteral("x")) << "other keys are typed as usual";

  // A held key repeats paging but never a print.
  QTest::keyPress(edit, Qt::Key_P, Qt::NoModifier);
  // The last argument marks the event as an auto-repeat. The real press just before raised the
  // count to 2, and this one must leave it there.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"), true);
  QApplication::sendEvent(edit, &repeat);
  EXPECT_EQ(printed.count(), 2);

  // A child of the window, so being owned by it must not be enough for the window to take the
  // dialog's keys.
  QDialog dialog(&window);
  auto* dialogEdit = new QLineEdit(&dialog);
  dialog.show();
  QTest::keyClick(dialogEdit, Qt::Key_P);
  EXPECT_EQ(printed.count(), 2);
  EXPECT_EQ(dialogEdit->text(), QStringLiteral("p"));
}

TEST_F(KeyboardControllerTest, ImportKeyWaitsWhileImportRunsAndHooksGetTheirKeys) {
  TfrmMain window;
  window.show();
  int dissolved = 0;
  window.hooks().dissolveGroups = [&] { ++dissolved; };
  QSignalSpy imports(window.ui().thumbs.btnImport, &QPushButton::clicked);

  window.state().importBusy = true;
  QTest::keyClick(&window, Qt::Key_B);
  // The hook is set, so a count of 0 means that the busy state held the key back.
  QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(imports.count(), 0);
  EXPECT_EQ(dissolved, 0);

  window.state().importBusy = false;
  // The import button opens the file dialog; cancel it as an operator would.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    // Runs inside the file dialog's event loop, while the key click below is still waiting for the
    // dialog to close. The timer repeats every 20 ms because the dialog may not be open yet at the
    // first tick.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      dialog->close();
    }
  });
  closer.start(20);
  QTest::keyClick(&window, Qt::Key_B);
  closer.stop();
  QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(imports.count(), 1);
  EXPECT_EQ(dissolved, 1);
}

// Both bars follow one switch: the first press hides them together and the second brings both
// back.
TEST_F(KeyboardControllerTest, CtrlF6TogglesTopAndStatusBars) {
  TfrmMain window;
  window.show();
  QTest::keyClick(&window, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_FALSE(window.ui().top.pnlTootle->isVisible());
  EXPECT_FALSE(window.ui().stsbrInfo->isVisible());
  QTest::keyClick(&window, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_TRUE(window.ui().top.pnlTootle->isVisible());
  EXPECT_TRUE(window.ui().stsbrInfo->isVisible());
}

// Sends one wheel event to the middle of a widget. The delta is the vertical angle, 120 for one
// notch, and a negative value turns towards the user. sendEvent returns only after handling, so
// the counts can be checked at once.
void turnWheel(QWidget* over, int delta) {
  const QPointF at(over->width() / 2.0, over->height() / 2.0);
  QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &wheel);
}

TEST_F(KeyboardControllerTest, WheelPagesAnywhereOnlyWhenThereIsAPage) {
  TfrmMain window;
  window.show();
  int pages = 0;
  // Reads the variable at each call, so changing pages below takes effect without setting the hook
  // again.
  window.hooks().pageCount = [&] { return pages; };
  QSignalSpy next(window.ui().thumbs.btnNext, &QPushButton::clicked);
  QSignalSpy previous(window.ui().thumbs.btnPrevPage, &QPushButton::clicked);

  turnWheel(window.ui().thumbs.pnlList, -120);
  EXPECT_EQ(next.count(), 0) << "no page, no paging";

  pages = 3;
  turnWheel(window.ui().thumbs.pnlList, -120);
  // A positive delta pages back, here over a panel that has nothing to do with the thumbnails.
  turnWheel(window.ui().right.pnlAdjust, 120);
  EXPECT_EQ(next.count(), 1);
  EXPECT_EQ(previous.count(), 1);

  // Aimed at the viewport, since that is the widget of a scroll area which gets the wheel events.
  turnWheel(window.ui().right.lvPrintTask->viewport(), -120);
  EXPECT_EQ(next.count(), 1) << "the print task list scrolls itself";
}

} // namespace
