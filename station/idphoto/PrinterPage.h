#pragma once

#include "PrinterBackend.h"

#include <QSize>
#include <QString>

// The page a printer's paper form gives at a resolution: what the dialogs lay out before a
// document is open (opening one on a real printer would start a job).
struct PrinterPage {
  QSize size;
  int dpi = 300;
};

// The form with the given number, else the printer's first form, else a 4 x 6 sheet.
[[nodiscard]] PrinterPage PageOfForm(const PrinterBackend& backend, const QString& printer, int paperNumber, int dpi);
