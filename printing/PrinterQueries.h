#pragma once

#include "PrinterBackend.h"
#include "TPaperInfo.h"

#include <QList>
#include <QString>

#include <tl/expected.hpp>

class CpusbxpmLibrary;

// What the station asks about a printer beside printing on it. Each call goes to the
// backend given; GetMediaRemaining also consults the Mitsubishi library when loaded.

// The driver name behind a printer name; empty when the printer is unknown.
[[nodiscard]] QString GetPrinterDriverName(const PrinterBackend& backend, const QString& printer);

// The error text when the driver's lists of paper names and paper numbers disagree.
[[nodiscard]] QString paperCountMismatchMessage();

// The paper forms in the driver's order (names cut to 63 characters), or the error text
// above. A printer with no forms (or an unknown printer) gives an empty list.
// Runs on the UI thread.
[[nodiscard]] tl::expected<QList<TPaperInfo>, QString> GetPaperList(const PrinterBackend& backend,
                                                                    const QString& printer);

// The same from lists already fetched.
[[nodiscard]] tl::expected<QList<TPaperInfo>, QString> paperListFromCapabilities(const PaperCapabilities& capabilities);

// How many prints the printer's media still allows; -1 when unknown. The Mitsubishi
// library answers when it is loaded and knows the printer; otherwise the count the
// printer's spooler last reported is used. Runs on the print thread.
[[nodiscard]] int GetMediaRemaining(const PrinterBackend& backend, CpusbxpmLibrary* library, const QString& printer);
