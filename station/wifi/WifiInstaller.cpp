/*
 * Each command builds a new TfrmWifi on the stack from a captured Hooks copy.
 */
#include "wifi/WifiInstaller.h"

#include "shell/CommandSlots.h"
#include "shell/TfrmMain.h"

void InstallWifi(TfrmMain& window, TfrmWifi::Hooks hooks) {
  window.commands().bind(window.ui().menus.mniWifi, [&window, hooks] {
    TfrmWifi wifi(window.prompter(), hooks, &window);
    wifi.exec();
  });
}
