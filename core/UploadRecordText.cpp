/*
 * Fills a fixed form-style template with one uploaded photo's values, each passed through the same
 * optional encoding step.
 */
#include "UploadRecordText.h"

#include "FormValueEncoding.h"
#include "PhotoStoreNames.h"
#include "UploadTask.h"

QString UploadRecordText(const UploadTask& task, qint64 fileId, qint64 folderId, const QString& mid,
                         bool encodeValues) {
  const auto value = [encodeValues](const QString& text) { return encodeValues ? FormEncodeValue(text) : text; };
  // A single arg() call substitutes the six values in one pass, so a "%2F" produced by the
  // encoding is not taken for placeholder %2.
  return QStringLiteral("fileurl=%1&fileno=%2&pflag=%3&maxindex=%4&lastdir=%5&mid=%6")
      .arg(value(task.DestFile), value(FileNameWithoutExtension(task.FileName)), value(QStringLiteral("0")),
           value(QString::number(fileId)), value(QString::number(folderId)), value(mid));
}
