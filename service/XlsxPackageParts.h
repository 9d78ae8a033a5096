#pragma once

#include <QString>

#include <optional>
#include <string>

// The fixed parts of a one-sheet workbook around its worksheet: the package's content types
// and relations, the workbook naming the sheet, and the styles the worksheet's cells use
// (1 captions, 2 data cells, 3 data cells of the fraction column).
namespace XlsxPackageParts {

inline constexpr const char* kContentTypesName = "[Content_Types].xml";
inline constexpr const char* kRootRelationsName = "_rels/.rels";
inline constexpr const char* kWorkbookName = "xl/workbook.xml";
inline constexpr const char* kWorkbookRelationsName = "xl/_rels/workbook.xml.rels";
inline constexpr const char* kStylesName = "xl/styles.xml";
inline constexpr const char* kSheetName = "xl/worksheets/sheet1.xml";

[[nodiscard]] std::string ContentTypes();
[[nodiscard]] std::string RootRelations();
[[nodiscard]] std::string Workbook(const QString& sheetName);
[[nodiscard]] std::string WorkbookRelations();
[[nodiscard]] std::string Styles();

// The reason a spreadsheet program would refuse the sheet name, or nothing.
[[nodiscard]] std::optional<QString> SheetNameError(const QString& name);

} // namespace XlsxPackageParts
