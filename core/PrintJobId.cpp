#include "PrintJobId.h"

#include <QUuid>

QString NewPrintJobId() { return QUuid::createUuid().toString(QUuid::Id128); }

QString PrintJobTitle(const QString& documentName, const QStringList& jobIds) {
  QString title = documentName;
  for (const QString& id : jobIds) {
    if (!id.isEmpty()) {
      title += QStringLiteral(" #") + id;
    }
  }
  return title;
}

bool TitleNamesJob(const QString& title, const QString& jobId) {
  if (jobId.isEmpty()) {
    return false;
  }
  // Whole words only: the document name before the identities is the photo number, which
  // an identity's digits could otherwise happen to continue.
  const QString wanted = QStringLiteral("#") + jobId;
  for (const QStringView word : QStringView(title).split(u' ', Qt::SkipEmptyParts)) {
    if (word.compare(wanted, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}
