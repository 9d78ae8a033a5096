#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <array>

// One binding entry: the paper size it serves and the printers that print it in turn.
struct TPrinterBinding {
  int PaperIndex = 0;   // from config.dat [BindingList] "0".."7"; never written back
  int NextPrinter = 0;  // round-robin cursor into Printers; 0 after every load
  QStringList Printers; // from the user store value "BindingList" + entry number
};

// Eight entries, entry n serving paper index n by default.
using TPrinterBindings = std::array<TPrinterBinding, 8>;

// The process-wide binding table. Guarded by PrinterBindingsLock(): the settings dialog
// changes the lists on the UI thread and the print dispatcher advances NextPrinter from the
// print request worker, both holding the lock; SaveConfig copies the table under it.
[[nodiscard]] TPrinterBindings& PrinterBindings();
[[nodiscard]] QMutex& PrinterBindingsLock();
[[nodiscard]] TPrinterBindings PrinterBindingsSnapshot();
[[nodiscard]] TPrinterBindings DefaultPrinterBindings();

// The stored list of printer names is joined by ','. Blanks are masked as '#' while the text
// is split, so a name keeps its spaces; a '#' that was part of a name comes back as a space.
// Empty items are dropped: no printer has an empty name, and a blank entry would stall the
// round-robin on a printer that is never installed.
[[nodiscard]] QStringList ParseBindingPrinters(const QString& stored);
[[nodiscard]] QString JoinBindingPrinters(const QStringList& printers);
