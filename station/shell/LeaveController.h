#pragma once

#include <QString>

#include <functional>

class IPrompter;
struct ShellState;

// Each query says whether that worker's queue still holds work; an absent query means the
// worker does not exist in this build and holds nothing.
struct LeavePendingWork {
  std::function<bool()> uploadRecords; // always counts: records not yet announced are lost otherwise
  std::function<bool()> ftpTransfers;
  std::function<bool()> printJobs;
  std::function<bool()> printRecords;
};

// Decides whether the operator may leave the program (exit, restart, shut down): refuses
// while an update downloads, offers to carry on in the background while queues still hold
// work, and otherwise asks for the exit password. UI thread only; owned by the main window.
class LeaveController final {
public:
  // exitDialog shows TfrmExit with the operation as caption and is true on OK;
  // hideToBackground hides the window to the notification area.
  LeaveController(ShellState& state, IPrompter& prompter, const LeavePendingWork& pending,
                  std::function<bool(const QString& caption)> exitDialog, std::function<void()> hideToBackground);

  // True when the program may end for the operation ("退出系统", "重启" or "关机").
  [[nodiscard]] bool ConfirmLeave(const QString& operation);

  [[nodiscard]] bool hasPendingWork() const;

private:
  ShellState& m_state;
  IPrompter& m_prompter;
  const LeavePendingWork& m_pending; // owned by the window's hooks, filled as subsystems install
  std::function<bool(const QString&)> m_exitDialog;
  std::function<void()> m_hideToBackground;
};
