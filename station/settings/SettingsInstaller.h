#pragma once

class PrintFlow;
class TfrmMain;

// Lets the main window's "系统设置" open the settings dialog (a fresh TfrmConfig each time)
// with the station's printers, the service and the local record database behind it.
void InstallSettings(TfrmMain& window, PrintFlow& flow);
