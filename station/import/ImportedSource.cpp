/*
 * Marks a source picture as imported and then, on request, deletes it, except when it lies in the
 * photo store itself.
 */
#include "import/ImportedSource.h"

#include "PhotoStoreNames.h"
#include "records/LocalRecordDatabase.h"

#include <QFile>

void FinishImportedSource(LocalRecordDatabase* database, const QString& source, bool deleteSource) {
  if (source.isEmpty()) {
    return;
  }
  if (database != nullptr) {
    database->recordImported(LocalRecordDatabase::SourceFile::of(source));
  }
  // A failed delete is only logged; the imported mark stays.
  if (deleteSource && !IsInPhotoStore(source) && QFile::exists(source) && !QFile::remove(source)) {
    qWarning("import: could not delete the source %s", qPrintable(source));
  }
}
