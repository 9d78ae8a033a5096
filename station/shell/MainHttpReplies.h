#pragma once

#include "shell/MainReply.h"
#include "MessagePayload.h"

#include <array>
#include <functional>

class IPrompter;
class NetworkModeController;
struct MainWindowUi;
struct ShellState;

// The main window's handling of the replies to its own requests (automatic login, logout,
// today's print counts) and the print-count query it sends after a login and whenever the
// print queue falls idle. UI thread only; owned by the main window.
class MainHttpReplies final {
public:
  struct Hooks {
    std::function<void(const QString& parameters)> sendPrintQuery; // print-query request
    std::function<void(int softVersion)> startUpdateCheck;
    std::function<void()> tellJournalOnline;
    std::function<int()> pendingUploadCount; // the journal's uploads still to do
    std::function<void()> startRecovery;
    std::function<void(int milliseconds)> delay; // waits while messages are handled
    // Today's photo copies per counted paper from the local record database.
    std::function<std::array<int, 5>()> localPrintCounts;
  };

  // A reply whose "info" is not a list asks again, at most this many times in a row, so a
  // broken server reply cannot start an endless exchange.
  static constexpr int kMaxCountRetries = 3;

  MainHttpReplies(MainWindowUi& ui, ShellState& state, IPrompter& prompter, NetworkModeController& net,
                  const Hooks& hooks);

  void onReply(qint64 wParam, const MessagePayload& payload);
  // Asks the service for today's counts.
  void askTodaysCounts();
  // The print queue fell idle: ask again while logged in, else count the local prints.
  void onPrintQueueIdle();
  // What follows every accepted login, automatic or by dialog: online mark, login entry off,
  // update check, today's counts, the photo names' prefix and a recovery waiting for the login.
  // The automatic login first lets the window settle for a moment (pauseFirst).
  void followLogin(bool pauseFirst);
  // Offline the counters show today's prints of this station; the service's counts replace
  // them once logged in.
  void showLocalCounts();

private:
  void showCounts(const QJsonObject& reply);
  void setCounters(const std::array<int, 5>& counts);
  void acceptLogin(const QJsonObject& reply);

  MainWindowUi& m_ui;
  ShellState& m_state;
  IPrompter& m_prompter;
  NetworkModeController& m_net;
  const Hooks& m_hooks;
  int m_countRetries = 0;
};
