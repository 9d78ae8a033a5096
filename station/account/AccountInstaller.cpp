/*
 * Connects the login and registration dialogs and the service requests to the main window.
 * InstallAccount fills the window's hooks, binds three menu commands and adds a destroy step; the
 * work itself happens later, when those are called. The lambdas copy the options, the requester
 * and the port pointer but refer to the window, which therefore has to outlive them. Account state
 * is read at the time of each call, not at installation.
 */
#include "account/AccountInstaller.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "MessagePort.h"
#include "PasswordDigest.h"
#include "UserInfo.h"
#include "account/TfrmLogin.h"
#include "account/TfrmNetError.h"
#include "account/TfrmRegister.h"
#include "shell/CommandSlots.h"
#include "shell/MainHttpReplies.h"
#include "shell/NetworkModeController.h"
#include "shell/RegisterReminder.h"
#include "shell/TfrmMain.h"

#include <QAction>

namespace {

// A request finishes within its read time-out once connected; this leaves room for the connect.
constexpr int kEndWaitMs = 3 * TDataTrans::kReadTimeoutMs;

// The tick is copied into the lambda, so the hooks do not depend on the options object afterwards.
TfrmLogin::Hooks loginHooks(TfrmMain& window, const AccountOptions& options) {
  TfrmLogin::Hooks hooks;
  hooks.request = options.request;
  hooks.askGoOffline = [&window, tick = options.netErrorTickMs] { return TfrmNetError::ask(&window, tick); };
  hooks.goOffline = [&window] {
    window.network().GoOffline();
    window.network().setLoginItemAllowed(true);
  };
  return hooks;
}

// "登录": on a login by the service the window goes online and follows up; true when logged in.
bool runLogin(TfrmMain& window, const AccountOptions& options) {
  // The local-password box is off here, so an accepted dialog means that the service took the
  // login and followLogin may run.
  TfrmLogin dialog(window.prompter(), loginHooks(window, options), false, &window);
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  window.replies().followLogin(false);
  return true;
}

// Registers the station and goes straight on to the login. What the registered hook changes (name
// prefix, menu items) stays, whatever the dialog then returns.
void runRegistration(TfrmMain& window, const AccountOptions& options) {
  TfrmRegister::Hooks hooks;
  hooks.request = options.request;
  hooks.tickMs = options.securityTickMs;
  hooks.registered = [&window](const QString& mid) {
    window.state().namePrefix = mid;
    window.commands().setAllowed(window.ui().menus.mniRegister, false);
    window.network().refreshLoginItem();
  };
  TfrmRegister dialog(window.prompter(), hooks, &window);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  // Stopped before the login, so cancelling that login does not leave the reminder running.
  window.registerReminder().stop();
  (void)runLogin(window, options);
}

} // namespace

void InstallAccount(TfrmMain& window, const AccountOptions& givenOptions) {
  AccountOptions options = givenOptions;
  // Filled in before the lambdas take their copies, so the hooks and the dialogs share one
  // requester.
  if (!options.request) {
    options.request = DefaultServiceRequester();
  }
  MessagePort* port = window.createPort();
  const ServiceRequester request = options.request;
  ShellHooks& hooks = window.hooks();

  hooks.network.sendLogout = [port, request] { request(port, RequestKind::Logout, QString()); };
  hooks.network.sendAutoLogin = [port, request] {
    // The password held in the user info is already a digest, the form in which TfrmLogin sends it
    // too.
    const TUserInfo account = UserInfoSnapshot();
    request(port, RequestKind::Login, QStringLiteral("mid=%1&pass=%2").arg(account.mid, account.Password));
  };
  hooks.network.showNetErrorPrompt = [&window, tick = options.netErrorTickMs] { return TfrmNetError::ask(&window, tick); };
  hooks.replies.sendPrintQuery = [port, request](const QString& parameters) {
    request(port, RequestKind::PrintQuery, parameters);
  };
  hooks.settings.loginForSettings = [&window, options] {
    TfrmLogin dialog(window.prompter(), loginHooks(window, options), true, &window);
    if (dialog.exec() != QDialog::Accepted) {
      return SettingsAccess::LoginOutcome::Cancelled;
    }
    // Both ways of logging in end in Accepted; only the dialog can tell which one it was.
    return dialog.usedLocalPassword() ? SettingsAccess::LoginOutcome::LocalPassword
                                      : SettingsAccess::LoginOutcome::Online;
  };
  hooks.exitLogout.applies = [] { return ClientConfig().Registered && UserInfoSnapshot().LoggedIn; };
  hooks.exitLogout.accountCheck = [](const QString& typed) {
    const QString digest = UserInfoSnapshot().Password;
    // With no stored digest no password matches. The letter case of the digests does not count.
    return !digest.isEmpty() && PasswordDigest(typed).compare(digest, Qt::CaseInsensitive) == 0;
  };
  hooks.exitLogout.request = request;

  const MainMenusUi& menus = window.ui().menus;
  window.commands().bind(menus.mniLogin, [&window, options] { (void)runLogin(window, options); });
  window.commands().bind(menus.mniRegister, [&window, options] { runRegistration(window, options); });
  window.commands().bind(menus.mniConnected, [&window, options] {
    // An unregistered station registers first, which includes the login; a registered one that is
    // logged out only logs in.
    if (!ClientConfig().Registered) {
      runRegistration(window, options);
    } else if (!UserInfoSnapshot().LoggedIn) {
      (void)runLogin(window, options);
    }
    // Read again because the dialogs above may have changed it. After a cancelled login the window
    // does not go online, but the configuration is saved all the same.
    if (UserInfoSnapshot().LoggedIn) {
      window.network().GoOnline();
    }
    (void)SaveConfig();
  });

  // The wait comes before the close, so replies that arrive within it still find an open port. It
  // is limited to three read time-outs, and the port is closed whatever the outcome.
  window.destroySteps().add(8, QStringLiteral("wait for the service requests"), [port] {
    (void)TDataTrans::WaitForIdle(kEndWaitMs);
    port->close();
  });
}
