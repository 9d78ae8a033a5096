#pragma once

#include "ServiceReply.h"

#include <QString>

// The account's state changes on a login, a registration and a logout, shared by the login
// dialog, the main window's automatic login and the registration dialog. They change the
// process-wide account (UserInfo) and configuration (ClientConfig) and save both. UI thread.

// A login the service accepted: FileID and FolderId rise to the service's numbers (never fall),
// logged in, online (UserState = LUserState = 0), mid and password digest as the service
// holds them, registered; configuration and account saved.
void ApplyLoginAccepted(const LoginData& login);

// A registration the service accepted. The password digest kept is the one just registered,
// so the station is not locked out of its local password before the first login.
void ApplyRegistration(const QString& mid, const QString& passwordDigest);

// The service accepted the logout.
void ApplyLoggedOut();
