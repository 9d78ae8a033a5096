#include "XlsxSheetXml.h"

#include "XmlUtf8Buffer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What one sheet can hold in the spreadsheet programs that open it.
constexpr qsizetype kMaxRows = 1048576;
constexpr qsizetype kMaxColumns = 16384;
constexpr qsizetype kMaxCellCharacters = 32767;
constexpr std::size_t kPieceBytes = 1024 * 1024;

constexpr double kCmPerInch = 2.54;
constexpr double kWidthFactor = 0.15; // list pixels to spreadsheet character widths

// The attribute closing a cell reference and naming its style, as numbered in the styles part.
constexpr std::string_view kHeaderStyle = "\" s=\"1\"";
constexpr std::string_view kCellStyle = "\" s=\"2\"";
constexpr std::string_view kFractionStyle = "\" s=\"3\"";

std::string columnName(qsizetype column) {
  std::string name;
  for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

std::string decimal(double value) {
  std::array<char, 32> text{};
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

// A character width as the spreadsheet stores it: whole pixels of a 7-pixel digit plus the
// cell's 5 pixels of padding, in 1/256 of a character. Without it a column comes out
// narrower than the list's.
double storedWidth(double characters) {
  if (characters <= 0) {
    return 0;
  }
  const double pixels = characters < 1 ? std::floor(characters * 12 + 0.5) : std::floor(characters * 7 + 0.5) + 5;
  return std::floor(pixels / 7 * 256) / 256;
}

// Where a reader would trim the text unless told to keep its spaces.
bool isSpace(QChar q) {
  const char16_t c = q.unicode();
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The number as the cell value: the list's trailing decimal zeros are only display.
QStringView numberValue(QStringView text) {
  if (!text.contains(u'.')) {
    return text;
  }
  qsizetype end = text.size();
  while (text[end - 1] == u'0') {
    --end;
  }
  if (text[end - 1] == u'.') {
    --end;
  }
  return text.first(end);
}

// "-12.50" but not "007", "1e5", " 3" or a 16-digit file number, which stay text as listed:
// the shape the list's money, count and number columns have.
bool isPlainNumber(QStringView text) {
  qsizetype i = text.startsWith(u'-') ? 1 : 0;
  const qsizetype integerStart = i;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    ++i;
  }
  const qsizetype integerDigits = i - integerStart;
  if (integerDigits == 0 || integerDigits > 15 || (integerDigits > 1 && text[integerStart] == u'0')) {
    return false;
  }
  if (i == text.size()) {
    return true;
  }
  if (text[i] != u'.' || i + 1 == text.size()) {
    return false;
  }
  for (++i; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') {
      return false;
    }
  }
  return true;
}

class SheetWriter {
public:
  SheetWriter(XmlUtf8Buffer& xml, qsizetype columns) : m_xml(xml) {
    m_columns.reserve(static_cast<std::size_t>(columns));
    for (qsizetype c = 0; c < columns; ++c) {
      m_columns.push_back(columnName(c));
    }
  }

  void openRow(qsizetype row, std::string_view attributes) {
    const auto end = std::to_chars(m_row.data(), m_row.data() + m_row.size(), static_cast<std::uint64_t>(row)).ptr;
    m_rowLength = static_cast<std::size_t>(end - m_row.data());
    m_xml.append("<row r=\"");
    m_xml.append(rowNumber());
    m_xml.append(attributes);
  }

  // The error text when the cell is too long, or nothing.
  std::optional<QString> cell(qsizetype column, std::string_view style, QStringView prefix, QStringView text,
                              bool numbers) {
    if (prefix.size() + text.size() > kMaxCellCharacters) {
      return QStringLiteral("cell %1 holds more than %2 characters")
          .arg(QString::fromStdString(m_columns[static_cast<std::size_t>(column)]) +
                   QString::fromLatin1(rowNumber().data(), static_cast<qsizetype>(rowNumber().size())))
          .arg(kMaxCellCharacters);
    }
    m_xml.append("<c r=\"");
    m_xml.append(m_columns[static_cast<std::size_t>(column)]);
    m_xml.append(rowNumber());
    m_xml.append(style);
    if (prefix.isEmpty() && text.isEmpty()) {
      // Blank but styled, so that its borders show.
      m_xml.append("/>");
    } else if (numbers && prefix.isEmpty() && isPlainNumber(text)) {
      m_xml.append("><v>");
      m_xml.appendText(numberValue(text));
      m_xml.append("</v></c>");
    } else {
      const QStringView first = prefix.isEmpty() ? text : prefix;
      const QStringView last = text.isEmpty() ? prefix : text;
      m_xml.append(isSpace(first.front()) || isSpace(last.back()) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                                                  : " t=\"inlineStr\"><is><t>");
      m_xml.appendText(prefix);
      m_xml.appendText(text);
      m_xml.append("</t></is></c>");
    }
    return std::nullopt;
  }

private:
  [[nodiscard]] std::string_view rowNumber() const { return {m_row.data(), m_rowLength}; }

  XmlUtf8Buffer& m_xml;
  std::vector<std::string> m_columns;
  std::array<char, 24> m_row{};
  std::size_t m_rowLength = 0;
};

} // namespace

std::optional<QString> WriteSheetXml(const XlsxSheet& sheet, const XlsxProgress& progress, const XmlPieceSink& sink) {
  qsizetype columns = sheet.captions.size();
  for (const StatRows* rows : {&sheet.rows, &sheet.summary}) {
    for (const StatRow& row : *rows) {
      columns = std::max(columns, row.size());
    }
  }
  const qsizetype lastRow = 1 + sheet.rows.size() + (sheet.summary.isEmpty() ? 0 : 1 + sheet.summary.size());
  if (lastRow > kMaxRows) {
    return QStringLiteral("%1 rows do not fit on one sheet (at most %2)").arg(lastRow).arg(kMaxRows);
  }
  if (columns > kMaxColumns) {
    return QStringLiteral("%1 columns do not fit on one sheet (at most %2)").arg(columns).arg(kMaxColumns);
  }
  // One piece at a time stays in the cache; a buffer for all of a year's rows would cost
  // more in fresh memory pages than the writing itself.
  XmlUtf8Buffer xml;
  xml.reserve(kPieceBytes * 5 / 4);

  SheetWriter writer(xml, columns);
  xml.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"A1");
  if (columns > 0 && lastRow > 1) {
    xml.append(':');
    xml.append(columnName(columns - 1));
    xml.appendNumber(static_cast<std::size_t>(lastRow));
  }
  xml.append("\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
             "<sheetFormatPr defaultRowHeight=\"15\"/>");
  if (!sheet.columnWidthsPx.isEmpty()) {
    xml.append("<cols>");
    for (qsizetype c = 0; c < sheet.columnWidthsPx.size(); ++c) {
      xml.append("<col min=\"");
      xml.appendNumber(static_cast<std::size_t>(c + 1));
      xml.append("\" max=\"");
      xml.appendNumber(static_cast<std::size_t>(c + 1));
      xml.append("\" width=\"");
      xml.append(decimal(storedWidth(sheet.columnWidthsPx[c] * kWidthFactor)));
      xml.append("\" customWidth=\"1\"/>");
    }
    xml.append("</cols>");
  }
  xml.append("<sheetData>");

  writer.openRow(1, "\" s=\"1\" customFormat=\"1\" ht=\"40\" customHeight=\"1\">");
  for (qsizetype c = 0; c < sheet.captions.size(); ++c) {
    if (auto error = writer.cell(c, kHeaderStyle, {}, sheet.captions[c], false)) {
      return error;
    }
  }
  xml.append("</row>");

  static const QString space(u' ');
  const qsizetype total = sheet.rows.size() + sheet.summary.size();
  qsizetype written = 0;
  qsizetype row = 2;
  const auto put = [&](const StatRow& cells) -> std::optional<QString> {
    writer.openRow(row++, "\" ht=\"30\" customHeight=\"1\">");
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const bool second = c == 1;
      if (auto error = writer.cell(c, second ? kFractionStyle : kCellStyle, second ? QStringView(space) : QStringView(),
                                   cells[c], !second)) {
        return error;
      }
    }
    xml.append("</row>");
    if (xml.size() >= kPieceBytes) {
      if (auto error = sink(xml.view())) {
        return error;
      }
      xml.clear();
    }
    if (progress) {
      progress(++written, total);
    }
    return std::nullopt;
  };
  for (const StatRow& cells : sheet.rows) {
    if (auto error = put(cells)) {
      return error;
    }
  }
  if (!sheet.summary.isEmpty()) {
    ++row;
    for (const StatRow& cells : sheet.summary) {
      if (auto error = put(cells)) {
        return error;
      }
    }
  }

  const double side = 0.5 / kCmPerInch;
  xml.append("</sheetData><pageMargins left=\"");
  xml.append(decimal(side));
  xml.append("\" right=\"");
  xml.append(decimal(side));
  xml.append("\" top=\"");
  xml.append(decimal(1.0 / kCmPerInch));
  xml.append("\" bottom=\"");
  xml.append(decimal(1.3 / kCmPerInch));
  xml.append("\" header=\"");
  xml.append(decimal(1.0 / kCmPerInch));
  xml.append("\" footer=\"");
  xml.append(decimal(0.6 / kCmPerInch));
  xml.append("\"/><pageSetup orientation=\"portrait\"/></worksheet>");
  return sink(xml.view());
}
