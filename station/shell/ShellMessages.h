#pragma once

#include "MessagePayload.h"

#include <functional>

class IPrompter;
class MessageRouter;
class QWidget;
struct MainWindowUi;
struct ShellState;

// The main window's handlers for the messages that only touch the shell itself: the update
// check, the offline copy progress, the recovery stages, and the idle and reset reports of
// the upload panel. Runs on the UI thread; owned by the main window.
class ShellMessages final {
public:
  struct Hooks {
    std::function<int()> photosToRestore;      // recovery stage 0: the bar's maximum
    std::function<void(int)> addRecoveryBatch; // recovery stage 0: one batch for the restored photos
  };

  ShellMessages(QWidget* window, MainWindowUi& ui, ShellState& state, IPrompter& prompter, const Hooks& hooks);

  // Routes the messages above through the router.
  void install(MessageRouter& router);

  void onUpdateCheck(qint64 wParam, const MessagePayload& payload);
  void onOfflineCopy(qint64 wParam, const MessagePayload& payload);
  void onRecoverStage(const MessagePayload& payload);
  void onUploadIdle();

private:
  QWidget* m_window;
  MainWindowUi& m_ui;
  ShellState& m_state;
  IPrompter& m_prompter;
  const Hooks& m_hooks;
};
