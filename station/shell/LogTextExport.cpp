/*
 * Prepares a log export: settles the file name, then joins the entries into one string that is
 * converted to GBK in a single step at the end.
 */
#include "shell/LogTextExport.h"

#include "TextCodec.h"

#include <QFileInfo>

namespace LogTextExport {

QString withTxtExtension(const QString& chosen) {
  return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".txt") : chosen;
}

QByteArray text(const QList<TLogInfo>& entries) {
  QString lines;
  for (const TLogInfo& entry : entries) {
    lines += entry.Time.toString(QStringLiteral("HH:mm:ss")) + u' ' + entry.Action + u' ' + entry.Nodes + u' ' +
             QStringLiteral("\r\n");
  }
  return TextCodec::toGbk(lines);
}

} // namespace LogTextExport
