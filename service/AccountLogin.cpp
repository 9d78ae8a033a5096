#include "AccountLogin.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "UserInfo.h"

void ApplyLoginAccepted(const LoginData& login) {
  EditUserInfo([&](TUserInfo& info) {
    // The numbers only ever grow, so no photo or folder number is issued twice.
    if (login.maxindex > info.FileID) {
      info.FileID = static_cast<int>(login.maxindex);
    }
    if (login.lastdir > info.FolderId) {
      info.FolderId = static_cast<int>(login.lastdir);
    }
    info.LoggedIn = true;
    // A reply without them keeps what the station holds rather than blanking the account.
    if (!login.mid.isEmpty()) {
      info.mid = login.mid;
    }
    if (!login.pass.isEmpty()) {
      info.Password = login.pass;
    }
  });
  EditClientConfig([](TClientConfig& config) {
    config.UserState = 0;
    config.LUserState = 0;
    config.Registered = true;
  });
  (void)SaveConfig();
  (void)SaveAccount();
}

void ApplyRegistration(const QString& mid, const QString& passwordDigest) {
  EditUserInfo([&](TUserInfo& info) {
    info.mid = mid;
    info.Password = passwordDigest;
    info.LoggedIn = false;
  });
  EditClientConfig([](TClientConfig& config) { config.Registered = true; });
  (void)SaveConfig();
  (void)SaveAccount();
}

void ApplyLoggedOut() {
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = false; });
}
