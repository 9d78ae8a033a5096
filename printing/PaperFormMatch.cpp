/*
 * Finds the form on which a printer can print a given paper index, by comparing side lengths.
 * PrinterFormForPaper first checks the printer name against the installed ones, then passes that
 * printer's forms to FormForPaperIndex and turns an empty result into an error text.
 */
#include "PaperFormMatch.h"

#include "NameTables.h"
#include "PaperSizes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// In tenths of a millimetre. A4 is 297 mm on paper but 11.639 in (295.6 mm) in the size table,
// and A6 (105 x 148) must not pass for 4 x 6 (101.6 x 152.4) nor the reverse.
constexpr double kShortBy = 15;
constexpr double kLongerBy = 65;

} // namespace

std::optional<PaperForm> FormForPaperIndex(const QList<PaperForm>& forms, int paperIndex) {
  if (!IsValidPaperIndex(paperIndex)) {
    return std::nullopt;
  }
  const PaperDimension paper = PaperDimensions[static_cast<std::size_t>(paperIndex)];
  // The size table is in inches and forms are in tenths of a millimetre, so 4 inches becomes 1016.
  const double wantShort = paper.shortSide * 254.0;
  const double wantLong = paper.longSide * 254.0;
  std::optional<PaperForm> best;
  double bestExcess = std::numeric_limits<double>::max();
  for (const PaperForm& form : forms) {
    const double shortSide = std::min(form.sizeTenthMm.width(), form.sizeTenthMm.height());
    const double longSide = std::max(form.sizeTenthMm.width(), form.sizeTenthMm.height());
    const double shortExcess = shortSide - wantShort;
    const double longExcess = longSide - wantLong;
    // For a wanted 1016 x 1524, a 1041 x 1577 form passes with excesses of 25 and 53, while A6 at
    // 1050 x 1480 fails because its long side is 44 short.
    if (shortExcess < -kShortBy || longExcess < -kShortBy || shortExcess > kLongerBy || longExcess > kLongerBy) {
      continue;
    }
    const double excess = std::abs(shortExcess) + std::abs(longExcess);
    // Strictly less, so of two equally close forms the earlier one in the list is kept.
    if (excess < bestExcess) {
      bestExcess = excess;
      best = form;
    }
  }
  return best;
}

tl::expected<PaperForm, QString> PrinterFormForPaper(const PrinterBackend& backend, const QString& printer,
                                                     int paperIndex) {
  if (printer.isEmpty()) {
    return tl::unexpected(QStringLiteral("没有选择打印机"));
  }
  if (!backend.printerNames().contains(printer)) {
    return tl::unexpected(QStringLiteral("打印机“%1”未安装").arg(printer));
  }
  // An index outside the name table appears in the error as its number, which avoids reading past
  // the table.
  const QString paperName = paperIndex >= 0 && paperIndex < static_cast<int>(PaperSizeNames.size())
                                ? PaperSizeNames[static_cast<std::size_t>(paperIndex)]
                                : QString::number(paperIndex);
  std::optional<PaperForm> form = FormForPaperIndex(backend.paperForms(printer), paperIndex);
  if (!form.has_value()) {
    return tl::unexpected(QStringLiteral("打印机“%1”没有 %2 纸张").arg(printer, paperName));
  }
  return std::move(*form);
}
