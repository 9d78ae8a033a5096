#pragma once

#include "wifi/TfrmWifi.h"

class TfrmMain;

// Binds "网络设置" in the main window's system menu to a modal TfrmWifi. UI thread.
void InstallWifi(TfrmMain& window, TfrmWifi::Hooks hooks = {});
