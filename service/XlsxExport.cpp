#include "XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kWidthFactor = 0.15; // list pixels to spreadsheet character widths

// "-12.50" but not "007", "1e5", " 3" or a 16-digit file number, which stay text as listed:
// the shape the list's money, count and number columns have.
bool isPlainNumber(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t integerStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    ++i;
  }
  const std::size_t integerDigits = i - integerStart;
  if (integerDigits == 0 || integerDigits > 15 || (integerDigits > 1 && text[integerStart] == '0')) {
    return false;
  }
  if (i == text.size()) {
    return true;
  }
  if (text[i] != '.' || i + 1 == text.size()) {
    return false;
  }
  for (++i; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  return true;
}

// The cell texts as libxlsxwriter takes them: UTF-8, zero-terminated, in one buffer that every
// cell reuses (a workbook of a year has a million cells).
class Utf8Cell {
public:
  const char* operator()(QStringView text, QStringView prefix = {}) {
    m_encoder.resetState();
    m_buffer.resize(static_cast<std::size_t>(m_encoder.requiredSpace(prefix.size() + text.size())) + 1);
    char* end = m_encoder.appendToBuffer(m_buffer.data(), prefix);
    end = m_encoder.appendToBuffer(end, text);
    *end = '\0';
    m_size = static_cast<std::size_t>(end - m_buffer.data());
    return m_buffer.data();
  }
  [[nodiscard]] std::string_view view() const { return {m_buffer.data(), m_size}; }

private:
  QStringEncoder m_encoder{QStringEncoder::Utf8};
  std::vector<char> m_buffer;
  std::size_t m_size = 0;
};

lxw_format* cellFormat(lxw_workbook* book, bool header, bool fraction) {
  lxw_format* format = workbook_add_format(book);
  format_set_align(format, LXW_ALIGN_CENTER);
  format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
  format_set_font_size(format, 14);
  if (header) {
    format_set_bold(format);
    format_set_font_name(format, "宋体");
  } else {
    format_set_border(format, LXW_BORDER_THIN);
    format_set_text_wrap(format);
  }
  if (fraction) {
    format_set_num_format(format, "# ?/?");
  }
  return format;
}

struct Formats {
  lxw_format* header;
  lxw_format* cell;
  lxw_format* second;
};

lxw_error writeRow(lxw_worksheet* sheet, lxw_row_t row, const StatRow& cells, const Formats& formats, Utf8Cell& utf8) {
  static const QString space(u' ');
  for (qsizetype c = 0; c < cells.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    lxw_error error = LXW_NO_ERROR;
    if (c == 1) {
      error = worksheet_write_string(sheet, row, col, utf8(cells[c], space), formats.second);
    } else {
      const char* text = utf8(cells[c]);
      const std::string_view plain = utf8.view();
      double number = 0;
      if (isPlainNumber(plain) &&
          std::from_chars(plain.data(), plain.data() + plain.size(), number).ec == std::errc()) {
        error = worksheet_write_number(sheet, row, col, number, formats.cell);
      } else {
        error = worksheet_write_string(sheet, row, col, text, formats.cell);
      }
    }
    if (error != LXW_NO_ERROR) {
      return error;
    }
  }
  return LXW_NO_ERROR;
}

QString errorText(lxw_error error) { return QString::fromUtf8(lxw_strerror(error)); }

std::optional<QString> writeBook(const QString& path, const XlsxSheet& data, const XlsxProgress& progress) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE; // rows go out in order; a year of rows stays small in memory
  const QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
  options.tmpdir = const_cast<char*>(tmpdir.constData());
  lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
  if (book == nullptr) {
    return QStringLiteral("cannot create %1").arg(path);
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, data.name.toUtf8().constData());
  if (sheet == nullptr) {
    workbook_close(book);
    return QStringLiteral("bad sheet name %1").arg(data.name);
  }
  const Formats formats{cellFormat(book, true, false), cellFormat(book, false, false), cellFormat(book, false, true)};
  worksheet_set_portrait(sheet);
  worksheet_set_margins(sheet, 0.5 / kCmPerInch, 0.5 / kCmPerInch, 1.0 / kCmPerInch, 1.3 / kCmPerInch);
  lxw_header_footer_options headerMargin{};
  headerMargin.margin = 1.0 / kCmPerInch;
  lxw_header_footer_options footerMargin{};
  footerMargin.margin = 0.6 / kCmPerInch;
  worksheet_set_header_opt(sheet, "", &headerMargin);
  worksheet_set_footer_opt(sheet, "", &footerMargin);
  for (qsizetype c = 0; c < data.columnWidthsPx.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    worksheet_set_column(sheet, col, col, data.columnWidthsPx[c] * kWidthFactor, nullptr);
  }
  worksheet_set_row(sheet, 0, 40, formats.header);
  for (qsizetype c = 0; c < data.captions.size(); ++c) {
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), data.captions[c].toUtf8().constData(), formats.header);
  }
  const qsizetype total = data.rows.size() + data.summary.size();
  lxw_row_t row = 1;
  qsizetype written = 0;
  lxw_error error = LXW_NO_ERROR;
  Utf8Cell utf8;
  const auto put = [&](const StatRow& cells) {
    worksheet_set_row(sheet, row, 30, nullptr);
    error = writeRow(sheet, row, cells, formats, utf8);
    ++row;
    if (progress) {
      progress(++written, total);
    }
  };
  for (const StatRow& cells : data.rows) {
    put(cells);
    if (error != LXW_NO_ERROR) {
      break;
    }
  }
  if (error == LXW_NO_ERROR && !data.summary.isEmpty()) {
    ++row;
    for (const StatRow& cells : data.summary) {
      put(cells);
    }
  }
  const lxw_error closed = workbook_close(book);
  if (error != LXW_NO_ERROR) {
    return errorText(error);
  }
  if (closed != LXW_NO_ERROR) {
    return errorText(closed);
  }
  return std::nullopt;
}

} // namespace

std::optional<QString> WriteXlsx(const QString& path, const XlsxSheet& sheet, const XlsxProgress& progress) {
  const QFileInfo target(path);
  const QString temporary = target.absoluteDir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
  QFile::remove(temporary);
  if (auto error = writeBook(temporary, sheet, progress)) {
    QFile::remove(temporary);
    return error;
  }
  // rename(2) replaces an existing file in one step.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temporary);
    return QStringLiteral("cannot replace %1").arg(path);
  }
  return std::nullopt;
}
