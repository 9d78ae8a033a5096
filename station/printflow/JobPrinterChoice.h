#pragma once

#include "PrinterBindings.h"

#include <QString>
#include <QStringList>

// The printer a new photo job goes to.
//
// With bindingPrinter set, the bindings are searched from the eighth to the first; a binding
// for the job's paper gives the printer at its round-robin cursor and moves the cursor on
// (back to the first after the last), unless that printer is not installed, in which case
// the search goes on and the cursor stays. A binding for the paper without printers offers
// the installed printer at defaultPrinterIndex and the search goes on. Without bindings, or
// when nothing was found, the job goes to the current printer.
//
// The caller holds PrinterBindingsLock() while the cursors move.
[[nodiscard]] QString ChooseJobPrinter(int paperIndex, bool bindingPrinter, TPrinterBindings& bindings,
                                       const QStringList& installed, int defaultPrinterIndex,
                                       const QString& currentPrinter);
