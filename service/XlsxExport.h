#pragma once

#include "StatisticsTables.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One statistics table as a spreadsheet file (.xlsx): captions in row 1, the rows below,
// numbers as numbers. Runs on any thread; touches nothing but the file.
struct XlsxSheet {
  QString name;                // at most 31 characters, none of []:*?/\ .
  QStringList captions;
  QList<int> columnWidthsPx;   // the window list's widths
  StatRows rows;
  StatRows summary;            // after one empty row (the print totals)
};

// Called after each written row with the rows written and the rows in all.
using XlsxProgress = std::function<void(qsizetype written, qsizetype total)>;

// Writes beside the file under a temporary name and renames it over the file, so a failed
// export never leaves half a workbook under the chosen name. The error text, or nothing.
[[nodiscard]] std::optional<QString> WriteXlsx(const QString& path, const XlsxSheet& sheet, const XlsxProgress& progress);
