/*
 * Builds the fixed XML parts that surround the sheet in an .xlsx package and checks the sheet's
 * name. The parts refer to each other by path and by relationship id, so a change to one usually
 * needs a matching change in another. Only the workbook part depends on the caller's data.
 */
#include "XlsxPackageParts.h"

#include "XmlUtf8Buffer.h"

#include <algorithm>

namespace XlsxPackageParts {

namespace {

// Each part starts with this, since XML allows nothing, not even a space, before the declaration.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr qsizetype kMaxSheetNameLength = 31;

} // namespace

// The two defaults go by file extension, and the overrides give the workbook, sheet and styles
// their own types. A further part that is not plain XML or a relationship list needs its own
// override.
std::string ContentTypes() {
  return std::string(kDeclaration) +
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "</Types>";
}

// The entry point of the package: a reader follows this relationship to find the workbook. The
// target is relative to the package root.
std::string RootRelations() {
  return std::string(kDeclaration) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>";
}

std::string Workbook(const QString& sheetName) {
  XmlUtf8Buffer xml;
  xml.append(kDeclaration);
  xml.append("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<bookViews><workbookView/></bookViews><sheets><sheet name=\"");
  // The name lands inside a quoted attribute, so it goes through appendText() rather than
  // append(), which takes the ready markup.
  xml.appendText(sheetName);
  xml.append("\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  // Copied into a string because the buffer ends with this function.
  return std::string(xml.view());
}

// Targets are relative to the workbook's folder, so worksheets/sheet1.xml means
// /xl/worksheets/sheet1.xml, as in ContentTypes(). The id rId1 must stay the one that Workbook()
// gives its sheet.
std::string WorkbookRelations() {
  return std::string(kDeclaration) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/></Relationships>";
}

// Cells choose a format by its position in cellXfs, counted from 0: plain, caption, bordered cell,
// and bordered cell shown as a fraction. Reordering them changes the look of cells that use those
// numbers. Fonts and borders are picked by position too, and each count must match its list.
// Format 164, the first number open to custom formats, shows 1.5 as 1 1/2.
std::string Styles() {
  // Fonts: the default, the captions' bold 宋体 14, the cells' 14. Borders: none, thin all round.
  return std::string(kDeclaration) +
         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"# ?/?\"/></numFmts>"
         "<fonts count=\"3\">"
         "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
         "<font><b/><sz val=\"14\"/><name val=\"宋体\"/><family val=\"2\"/></font>"
         "<font><sz val=\"14\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
         "</fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
         "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
         "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom>"
         "<diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"4\">"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" "
         "applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\"/></xf>"
         "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\" "
         "applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
         "<xf numFmtId=\"164\" fontId=\"2\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
         "applyFont=\"1\" applyBorder=\"1\" applyAlignment=\"1\">"
         "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
         "</cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

// Returns nothing for a usable name and an error text otherwise, so writeBook() can refuse a bad
// name before it creates a file.
std::optional<QString> SheetNameError(const QString& name) {
  static const QString forbidden = QStringLiteral("[]:*?/\\");
  // Counts a surrogate pair as one character by skipping its second half, so the result can be
  // smaller than name.size().
  const auto characters = std::count_if(name.cbegin(), name.cend(), [](QChar c) { return !c.isLowSurrogate(); });
  const bool forbiddenCharacter =
      std::any_of(name.cbegin(), name.cend(), [](QChar c) { return forbidden.contains(c); });
  // An apostrophe is refused only at either end: 'Total fails, while Day's total passes. An empty
  // name fails through the count of 0.
  if (characters == 0 || characters > kMaxSheetNameLength || forbiddenCharacter || name.startsWith(u'\'') ||
      name.endsWith(u'\'')) {
    return QStringLiteral("bad sheet name %1").arg(name);
  }
  return std::nullopt;
}

} // namespace XlsxPackageParts
