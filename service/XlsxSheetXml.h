#pragma once

#include "XlsxExport.h"

#include <QStringView>

#include <functional>
#include <optional>
#include <string_view>

// The worksheet part of an exported table: column widths, captions in row 1, the rows below,
// the summary after one empty row, page margins. Cells refer to the styles of
// XlsxPackageParts by number. Runs on the exporting thread.

// Receives the part in pieces of about a megabyte, each ending with a row; its error text
// ends the writing.
using XmlPieceSink = std::function<std::optional<QString>(std::string_view piece)>;

// Hands the whole part to sink, calling progress after each row. The error text when the
// table does not fit on one sheet or sink fails, or nothing.
[[nodiscard]] std::optional<QString> WriteSheetXml(const XlsxSheet& sheet, const XlsxProgress& progress,
                                                   const XmlPieceSink& sink);
