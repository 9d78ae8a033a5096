/*
 * Decides whether the operator may open the settings, shows them and lets the window follow what
 * changed. openSettings() passes through available() and mayOpen(), notes the old layout and frame
 * path, runs the dialog hook and hands the old values to afterSettings(). That refreshes the
 * window's own parts first and then calls the handlers of the other areas.
 */
#include "shell/SettingsAccess.h"

#include "ClientConfig.h"
#include "shell/LeaveController.h"
#include "shell/MainHttpReplies.h"
#include "shell/MainWindowTexts.h"
#include "shell/NetworkModeController.h"
#include "shell/ShellStartup.h"
#include "shell/TfrmMain.h"
#include "UserInfo.h"

// Both are held by reference and must outlive this object; hooks filled in later are still seen.
SettingsAccess::SettingsAccess(TfrmMain& window, const Hooks& hooks) : m_window(window), m_hooks(hooks) {}

bool SettingsAccess::mayOpen() {
  const bool registered = ClientConfig().Registered;
  if (registered && UserInfoSnapshot().LoggedIn) {
    return true;
  }
  if (!registered) {
    return m_window.showExitDialog(MainText::kExitSystem);
  }
  // Without a login hook the answer is Cancelled, so the settings stay closed.
  const LoginOutcome outcome = m_hooks.loginForSettings ? m_hooks.loginForSettings() : LoginOutcome::Cancelled;
  if (outcome == LoginOutcome::Online) {
    // The operator cleared the local-password box and logged in to the service.
    m_window.replies().askTodaysCounts();
    m_window.network().GoOnline();
    m_window.network().refreshLoginItem();
    if (m_window.hooks().replies.tellJournalOnline) {
      m_window.hooks().replies.tellJournalOnline();
    }
  }
  return outcome != LoginOutcome::Cancelled;
}

void SettingsAccess::openSettings() {
  if (!available() || !mayOpen()) {
    return;
  }
  // Read before the dialog runs, because afterwards the configuration may already hold the new
  // values.
  const int oldLayout = ClientConfig().Layout;
  const QString oldFramePath = ClientConfig().FramePath;
  m_hooks.showSettings();
  afterSettings(oldLayout, oldFramePath);
}

void SettingsAccess::afterSettings(int oldLayout, const QString& oldFramePath) {
  m_window.startup().applyMonitorTimer();
  m_window.startup().checkLayoutButton();
  m_window.startup().applyReceiptOptions();
  notifyClosed(m_hooks, Change{oldLayout, ClientConfig().FramePath != oldFramePath});
}

void SettingsAccess::notifyClosed(const Hooks& hooks, const Change& change) {
  for (const ClosedHandler& handler : hooks.settingsClosed) {
    handler(change);
  }
}
