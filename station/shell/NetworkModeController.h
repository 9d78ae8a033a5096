#pragma once

#include <QString>

#include <functional>

class CommandSlots;
class IPrompter;
class NetworkModeMarks;
struct MainMenusUi;
struct ShellState;

// The station's online/offline switch as the main window presents it: the marks of the net
// menu, the "离线" command, the offer to go offline after a network failure, and the login
// menu entry that follows the account state. Reads and writes UserState/LUserState of the
// configuration and the account's logged-in flag. UI thread only; owned by the main window.
class NetworkModeController final {
public:
  struct Hooks {
    std::function<void()> sendLogout;         // logout request to the service
    std::function<void()> sendAutoLogin;      // login request with the stored account
    std::function<bool()> showNetErrorPrompt; // TfrmNetError; true on OK
  };


  NetworkModeController(NetworkModeMarks& marks, CommandSlots& commands, const MainMenusUi& menus, ShellState& state,
                        IPrompter& prompter, const Hooks& hooks);

  // UserState = LUserState = 1, "离线" marked.
  void GoOffline();
  // UserState = LUserState = 0, "联网" marked.
  void GoOnline();
  // Every start is offline: logged out, offline, saved.
  void startOffline();
  // The "离线" command.
  void offlineCommand();
  // A worker reported a network failure.
  void onNetError();
  // "登录" is offered exactly to a registered station that is not logged in.
  void refreshLoginItem();
  void setLoginItemAllowed(bool allowed);

private:
  NetworkModeMarks& m_marks;
  CommandSlots& m_commands;
  const MainMenusUi& m_menus;
  ShellState& m_state;
  IPrompter& m_prompter;
  const Hooks& m_hooks;
};
