#pragma once

#include "OperationLog.h"
#include "PrinterBindings.h"
#include "PrinterState.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

class StationStatusBar;

// What the status bar says about the printers: per bound paper size, each printer with its
// media left, or a short word in red when it cannot print ("4x6: A 120 B 缺纸"), and
// "余量低" in red for a paper whose every printer has fewer prints left than the warning
// count. Pure.
struct PrinterStatusLine {
  QString html;  // rich text for the panel
  QString plain; // the same without markup
  struct LowStock {
    QString printer;
    int paperIndex = 0;
    int mediaLeft = 0;
  };
  QList<LowStock> lowStock; // every printer of every paper whose stock runs low
};

[[nodiscard]] PrinterStatusLine BuildPrinterStatusLine(const TPrinterBindings& bindings,
                                                       const QMap<QString, PrinterState>& states, int warningCount);

// Shows the line in the status bar's last panel and logs a low stock once per printer and
// paper (again only after the stock rose above the warning count). UI thread; owned by the
// print flow's installer.
class PrinterStatusDisplay final {
public:
  PrinterStatusDisplay(StationStatusBar* statusBar, AddLogFunction addLog);

  void show(const TPrinterBindings& bindings, const QMap<QString, PrinterState>& states, int warningCount);

private:
  QPointer<StationStatusBar> m_statusBar;
  AddLogFunction m_addLog;
  QSet<QString> m_warned; // "printer|paper index" of the low stocks logged
};
