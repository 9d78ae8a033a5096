/*
 * Turns replies to the window's own requests into changes of mode, account and counters. onReply
 * classifies a reply and hands it on; an accepted login is stored and then runs followLogin, which
 * sends a print-count query whose answer returns through onReply. m_countRetries spans these round
 * trips and limits repeated queries. Each hook is tested before use, so an unset one just skips
 * its step.
 */
#include "shell/MainHttpReplies.h"

#include "AccountLogin.h"
#include "ClientConfig.h"
#include "ConfigStore.h"
#include "shell/IPrompter.h"
#include "shell/MainWindowUi.h"
#include "shell/NetworkModeController.h"
#include "shell/ShellState.h"
#include "shell/StationStatusBar.h"
#include "shell/UploadProgressPanel.h"
#include "UserInfo.h"

#include <QLabel>
#include <QProgressBar>

MainHttpReplies::MainHttpReplies(MainWindowUi& ui, ShellState& state, IPrompter& prompter, NetworkModeController& net,
                                 const Hooks& hooks)
    : m_ui(ui), m_state(state), m_prompter(prompter), m_net(net), m_hooks(hooks) {}

void MainHttpReplies::onReply(qint64 wParam, const MessagePayload& payload) {
  const MainReply reply = ClassifyMainReply(wParam, payload.text());
  switch (reply.kind) {
  case MainReplyKind::Ignore: break;
  case MainReplyKind::LoginFailed:
    // Declining leaves the network mode and the login entry as they were.
    if (m_prompter.question(QStringLiteral("登录失败"), QStringLiteral("登录失败，是否切换为离线模式?"))) {
      m_net.GoOffline();
    }
    break;
  case MainReplyKind::LogoutAccepted:
    m_net.GoOffline();
    m_net.setLoginItemAllowed(true);
    EditUserInfo([](TUserInfo& info) { info.LoggedIn = false; });
    break;
  case MainReplyKind::PrintCounts: showCounts(reply.json); break;
  case MainReplyKind::LoginAccepted: acceptLogin(reply.json); break;
  }
}

void MainHttpReplies::askTodaysCounts() {
  if (m_hooks.sendPrintQuery) {
    m_hooks.sendPrintQuery(TodaysPrintQuery(QDate::currentDate()));
  }
}

void MainHttpReplies::onPrintQueueIdle() {
  if (UserInfoSnapshot().LoggedIn) {
    // A fresh round starts with its full number of retries.
    m_countRetries = 0;
    askTodaysCounts();
  } else {
    showLocalCounts();
  }
}

void MainHttpReplies::showLocalCounts() {
  if (!UserInfoSnapshot().LoggedIn && m_hooks.localPrintCounts) {
    setCounters(m_hooks.localPrintCounts());
  }
}

void MainHttpReplies::setCounters(const std::array<int, 5>& counts) {
  // The order must match the array from TodaysPrintCounts, since position alone ties a count to
  // its label.
  QLabel* const labels[] = {m_ui.right.lbl4x6, m_ui.right.lbl5x7, m_ui.right.lbl6x8, m_ui.right.lbl6x9,
                            m_ui.right.lbl4x8};
  for (size_t i = 0; i < counts.size(); ++i) {
    labels[i]->setText(QString::number(counts[i]));
  }
}

void MainHttpReplies::showCounts(const QJsonObject& reply) {
  const auto counts = TodaysPrintCounts(reply);
  if (!counts) {
    // With a limit of 3, unusable replies at counts 0, 1 and 2 ask again; the fourth in a row
    // stops and leaves the labels unchanged.
    if (m_countRetries++ < kMaxCountRetries) {
      askTodaysCounts();
    }
    return;
  }
  m_countRetries = 0;
  setCounters(*counts);
}

void MainHttpReplies::acceptLogin(const QJsonObject& reply) {
  // The login data goes in first because followLogin reads mid from the user info.
  ApplyLoginAccepted(ReadLoginData(reply));
  followLogin(true);
}

void MainHttpReplies::followLogin(bool pauseFirst) {
  m_net.GoOnline();
  (void)SaveConfig();
  if (m_hooks.startUpdateCheck) {
    m_hooks.startUpdateCheck(ClientConfig().SoftVersion);
  }
  m_ui.stsbrInfo->setPanelText(StatusPanel::ServerVersion, StatusTexts::serverVersionFetching());
  m_state.namePrefix = UserInfoSnapshot().mid;
  m_net.setLoginItemAllowed(false);
  if (pauseFirst && m_hooks.delay) {
    // Messages are handled during this wait, so other handlers can run before the next line.
    m_hooks.delay(500);
  }
  m_countRetries = 0;
  askTodaysCounts();
  if (m_hooks.tellJournalOnline) {
    m_hooks.tellJournalOnline();
  }
  if (m_state.resumeAfterLogin) {
    // Cleared before recovery starts, so a later login does not start it again unless the flag is
    // set anew.
    m_state.resumeAfterLogin = false;
    if (m_hooks.pendingUploadCount) {
      UploadProgressPanel::setOverallMaximum(m_ui.right.pbFTPTrans, m_hooks.pendingUploadCount());
    }
    if (m_hooks.startRecovery) {
      m_hooks.startRecovery();
    }
  }
}
