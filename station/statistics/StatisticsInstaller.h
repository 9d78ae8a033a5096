#pragma once

#include "statistics/Tfrmreport.h"

class TfrmMain;

// Binds "数据统计" in the main window's system menu to a modal Tfrmreport. UI thread.
void InstallStatistics(TfrmMain& window, Tfrmreport::Hooks hooks = {});
