/*
 * Decides whether the program may be left: a running update refuses, pending work offers to go to
 * the background instead, and the exit dialog has the last word. ConfirmLeave returns true only if
 * that dialog agrees.
 */
#include "shell/LeaveController.h"

#include "shell/IPrompter.h"
#include "shell/MainWindowTexts.h"
#include "shell/ShellState.h"

namespace {
// A query that was never set counts as nothing pending.
bool holds(const std::function<bool()>& query) {
  return query && query();
}
} // namespace

LeaveController::LeaveController(ShellState& state, IPrompter& prompter, const LeavePendingWork& pending,
                                 std::function<bool(const QString&)> exitDialog,
                                 std::function<void()> hideToBackground)
    : m_state(state), m_prompter(prompter), m_pending(pending), m_exitDialog(std::move(exitDialog)),
      m_hideToBackground(std::move(hideToBackground)) {}

bool LeaveController::hasPendingWork() const {
  // Tested before the forced exit, so unsent upload records raise the question even then.
  if (holds(m_pending.uploadRecords)) {
    return true;
  }
  // "退出程序" from the tray menu leaves uploads, prints and print records behind on
  // purpose; the journal resumes them at the next start.
  if (m_state.forcedExit) {
    return false;
  }
  return holds(m_pending.ftpTransfers) || holds(m_pending.printJobs) || holds(m_pending.printRecords);
}

bool LeaveController::ConfirmLeave(const QString& operation) {
  if (m_state.updateRunning && !m_state.forcedExit) {
    m_prompter.information(MainText::kHintCaption, MainText::kUpdateRunning);
    return false;
  }
  // Yes hides the window and keeps the program running; No goes on to the exit dialog.
  if (hasPendingWork() && m_prompter.question(MainText::kHintCaption, MainText::kPendingWork)) {
    if (m_hideToBackground) {
      m_hideToBackground();
    }
    return false;
  }
  return m_exitDialog && m_exitDialog(operation);
}
