#pragma once

#include "PrinterBindings.h"

#include <QString>
#include <QStringList>

#include <functional>

// Whether a printer can print now (its spooler reports no problem).
using PrinterAvailability = std::function<bool(const QString& printer)>;

// The printer a new photo job goes to.
//
// With bindingPrinter set, the bindings are searched from the eighth to the first; a binding
// for the job's paper gives the printer at its round-robin cursor and moves the cursor on
// (back to the first after the last), unless that printer is not installed, in which case
// the search goes on and the cursor stays. A binding for the paper without printers offers
// the installed printer at defaultPrinterIndex and the search goes on. Without bindings, or
// when nothing was found, the job goes to the current printer.
//
// With canPrint given, the round robin passes over printers that cannot print now: when the
// printer at the cursor is installed but cannot print, the binding gives the next printer
// after it that is installed and can print, and the cursor moves past that one. When none
// can print, the choice is the one made without canPrint (the job then waits for that
// printer or another of its paper). Printers that can print are chosen exactly as without.
//
// The caller holds PrinterBindingsLock() while the cursors move.
[[nodiscard]] QString ChooseJobPrinter(int paperIndex, bool bindingPrinter, TPrinterBindings& bindings,
                                       const QStringList& installed, int defaultPrinterIndex,
                                       const QString& currentPrinter, const PrinterAvailability& canPrint = {});

// A printer bound to the paper, other than `current`, that is installed and can print now;
// the bindings' round robin moves past it. Empty when there is none.
[[nodiscard]] QString ChooseAvailablePrinter(int paperIndex, TPrinterBindings& bindings, const QStringList& installed,
                                             const QString& current, const PrinterAvailability& canPrint);
