/*
 * Writes one table as an .xlsx package, a zip of small fixed parts followed by the sheet.
 * WriteXlsx() lets writeBook() fill a temporary file and renames it over the target only when no
 * step reported an error. Errors travel up as text, and an empty optional means success.
 */
#include "XlsxExport.h"

#include "XlsxPackageParts.h"
#include "XlsxSheetXml.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <new>

namespace {

// A year of rows deflates to a tenth at level 2 in a quarter of the default level's time.
constexpr int kDeflateLevel = 2;

// Stops at the first failing step. The file is closed on return, so the caller can remove or
// rename it.
std::optional<QString> writeBook(const QString& path, const XlsxSheet& data, const XlsxProgress& progress) {
  if (auto error = XlsxPackageParts::SheetNameError(data.name)) {
    return error;
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
  }
  ZipWriter zip(file, kDeflateLevel);
  using namespace XlsxPackageParts;
  for (const auto& [name, bytes] : {std::pair{kContentTypesName, ContentTypes()},
                                    std::pair{kRootRelationsName, RootRelations()},
                                    std::pair{kWorkbookName, Workbook(data.name)},
                                    std::pair{kWorkbookRelationsName, WorkbookRelations()},
                                    std::pair{kStylesName, Styles()}}) {
    if (auto error = zip.add(name, bytes)) {
      return error;
    }
  }
  if (auto error = zip.begin(kSheetName)) {
    return error;
  }
  // The sheet is handed to the zip entry piece by piece, between begin() and end(), instead of
  // being built as one string first.
  if (auto error = WriteSheetXml(data, progress, [&zip](std::string_view piece) { return zip.write(piece); })) {
    return error;
  }
  if (auto error = zip.end()) {
    return error;
  }
  if (auto error = zip.finish()) {
    return error;
  }
  // Buffered bytes may fail only now, for instance on a full disk, and that must be known before
  // the rename.
  if (!file.flush()) {
    return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
  }
  return std::nullopt;
}

} // namespace

std::optional<QString> WriteXlsx(const QString& path, const XlsxSheet& sheet, const XlsxProgress& progress) {
  const QFileInfo target(path);
  // For /a/b.xlsx this is /a/.b.xlsx.part; the same folder keeps the rename within one file
  // system.
  const QString temporary = target.absoluteDir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
  QFile::remove(temporary);
  std::optional<QString> error;
  try {
    error = writeBook(temporary, sheet, progress);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("not enough memory for %1 rows").arg(sheet.rows.size() + sheet.summary.size());
  }
  if (error) {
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
