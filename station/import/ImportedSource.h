#pragma once

#include <QString>

class LocalRecordDatabase;

// The last step of a source's import, taken once its photo and the work the photo starts are
// journaled: the source is marked imported (ending its pending import) and, when the batch
// asks, deleted. Before that a crash leaves the source as it was, so the photo is found again
// under the name it was given. database may be null (nothing is marked).
void FinishImportedSource(LocalRecordDatabase* database, const QString& source, bool deleteSource);
