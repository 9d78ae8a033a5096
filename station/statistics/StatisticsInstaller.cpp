/*
 * Makes the report menu entry build a new dialog for each click and run it modally.
 */
#include "statistics/StatisticsInstaller.h"

#include "shell/CommandSlots.h"
#include "shell/TfrmMain.h"

void InstallStatistics(TfrmMain& window, Tfrmreport::Hooks hooks) {
  window.commands().bind(window.ui().menus.mniReport, [&window, hooks] {
    Tfrmreport report(window.prompter(), hooks, &window);
    report.exec();
  });
}
