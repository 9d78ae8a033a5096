#pragma once

#include "TDataTrans.h"

class TfrmMain;

// How the account area reaches the service and how fast its countdowns run; tests shorten them.
struct AccountOptions {
  ServiceRequester request;   // default: a TDataTrans per request
  int netErrorTickMs = 1000;  // TfrmNetError's countdown step
  int securityTickMs = 1000;  // TfrmRegister's SMS countdown step
};

// Puts the account into the main window: "登录", "注册" and "联网" open their dialogs, the
// window's own requests (automatic login, logout, today's counts) go to the service through a
// port of the window, a network failure offers TfrmNetError, the settings access logs in with
// the local-password box, and TfrmExit logs a logged-in station out. Before the window's ports
// go, its end waits for the requests still running (destroy step 8). UI thread.
void InstallAccount(TfrmMain& window, const AccountOptions& options);
