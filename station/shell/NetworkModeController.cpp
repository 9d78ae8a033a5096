/*
 * Switches the station between online and offline and keeps the menus in line with it. GoOnline
 * and GoOffline change just the configuration and the mark; saving, the logged-in flag and the
 * login entry are left to their callers. Those differ by trigger: start, operator command or
 * network failure.
 */
#include "shell/NetworkModeController.h"

#include "ClientConfig.h"
#include "shell/CommandSlots.h"
#include "ConfigStore.h"
#include "shell/IPrompter.h"
#include "shell/MainMenusUi.h"
#include "shell/MainWindowTexts.h"
#include "shell/NetworkModeMarks.h"
#include "OperationLog.h"
#include "shell/ShellState.h"
#include "UserInfo.h"

#include <QAction>

namespace {

// Both fields change in one edit, so they agree after every switch.
void setUserState(quint8 mode) {
  EditClientConfig([mode](TClientConfig& config) {
    config.UserState = mode;
    config.LUserState = mode;
  });
}

bool loggedIn() {
  return UserInfoSnapshot().LoggedIn;
}

} // namespace

NetworkModeController::NetworkModeController(NetworkModeMarks& marks, CommandSlots& commands,
                                             const MainMenusUi& menus, ShellState& state, IPrompter& prompter,
                                             const Hooks& hooks)
    : m_marks(marks), m_commands(commands), m_menus(menus), m_state(state), m_prompter(prompter), m_hooks(hooks) {}

void NetworkModeController::GoOffline() {
  setUserState(1);
  m_marks.mark(NetMode::Offline);
}

void NetworkModeController::GoOnline() {
  setUserState(0);
  m_marks.mark(NetMode::Online);
}

void NetworkModeController::startOffline() {
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = false; });
  GoOffline();
  (void)SaveConfig();
}

void NetworkModeController::offlineCommand() {
  if (!ClientConfig().Registered) {
    // An unregistered station is led to registration instead, and its mode stays unchanged here.
    m_menus.mniRegister->trigger();
    return;
  }
  if (!m_prompter.question(MainText::kHintCaption,
                           QStringLiteral("离线模式下，将自动备份数据，操作完成后，请手动拷贝数据到U盘！\n"
                                          "确定要切换到离线模式吗？ "))) {
    return;
  }
  GoOffline();
  // The logout reply, when it comes, clears the logged-in flag.
  if (loggedIn() && m_hooks.sendLogout) {
    m_hooks.sendLogout();
  }
  setLoginItemAllowed(true);
  (void)SaveConfig();
  (void)SaveAccount();
  AddLog(QStringLiteral("手动切换为离线模式"), kLogSucceeded, 1);
}

void NetworkModeController::onNetError() {
  // Already offline, a prompt still open, or no prompt to show: each ends the report silently.
  if (ClientConfig().UserState == 1 || m_state.netErrorPromptOpen || !m_hooks.showNetErrorPrompt) {
    return;
  }
  // Set while the prompt is open, so that further failures reported meanwhile return above instead
  // of stacking dialogs.
  m_state.netErrorPromptOpen = true;
  const bool goOffline = m_hooks.showNetErrorPrompt();
  m_state.netErrorPromptOpen = false;
  // After a refusal the station stays online, so the next failure asks again.
  if (!goOffline) {
    return;
  }
  AddLog(QStringLiteral("网络通讯异常，切换为离线模式"), kLogSucceeded, 1);
  GoOffline();
  setLoginItemAllowed(true);
  // No logout request is sent on this path, so no reply would clear the flag; it is cleared here
  // instead.
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = false; });
}

void NetworkModeController::refreshLoginItem() {
  setLoginItemAllowed(ClientConfig().Registered && !loggedIn());
}

void NetworkModeController::setLoginItemAllowed(bool allowed) {
  m_commands.setAllowed(m_menus.mniLogin, allowed);
}
