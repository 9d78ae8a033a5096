#pragma once

#include "PrinterBackend.h"

#include <QList>
#include <QString>

#include <optional>

#include <tl/expected.hpp>

// The printer's form for a paper size index: the form whose sides are the paper's own, or
// larger by at most a dye-sub bleed (Gutenprint's "4x6" is 104.1 x 157.7 mm), never smaller
// by more than rounding; the closest of several. Sizes decide, not names or numbers, which
// drivers spell as they like. Either orientation of a form counts. nullopt when the printer
// has no such form: a job for that paper must not print there on another size.
[[nodiscard]] std::optional<PaperForm> FormForPaperIndex(const QList<PaperForm>& forms, int paperIndex);

// The form of `printer` that a job for this paper prints on; an error (for the operator, in
// Chinese) when the printer is not installed or has no such form.
[[nodiscard]] tl::expected<PaperForm, QString> PrinterFormForPaper(const PrinterBackend& backend, const QString& printer,
                                                                   int paperIndex);
