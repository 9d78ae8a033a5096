#include "XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kWidthFactor = 0.15; // list pixels to spreadsheet character widths

bool isPlainNumber(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
  return pattern.match(text).hasMatch();
}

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

lxw_error writeRow(lxw_worksheet* sheet, lxw_row_t row, const StatRow& cells, const Formats& formats) {
  for (qsizetype c = 0; c < cells.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    const QString& text = cells[c];
    lxw_error error = LXW_NO_ERROR;
    if (c == 1) {
      error = worksheet_write_string(sheet, row, col, (u' ' + text).toUtf8().constData(), formats.second);
    } else if (isPlainNumber(text)) {
      error = worksheet_write_number(sheet, row, col, text.toDouble(), formats.cell);
    } else {
      error = worksheet_write_string(sheet, row, col, text.toUtf8().constData(), formats.cell);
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
  const auto put = [&](const StatRow& cells) {
    worksheet_set_row(sheet, row, 30, nullptr);
    error = writeRow(sheet, row, cells, formats);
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
