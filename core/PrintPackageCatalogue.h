#pragma once

#include "PrintPackage.h"

#include <QList>
#include <QString>

// The catalogue of print packages, kept in PrintPackage.xml in the program folder.
//
// Owner: the UI thread (loaded by the main window, edited by the settings editor, read by
// the package picker at print time); no worker touches it, so it carries no lock.
[[nodiscard]] QList<TPrintPackage>& PrintPackages();

// Appends the file's entries to the list. A missing or unparsable file appends nothing.
void LoadPrintPackages();
void LoadPrintPackages(QList<TPrintPackage>& packages, const QString& path);

// Rewrites the whole file (atomically); a failed write is ignored.
void SavePrintPackages();
bool SavePrintPackages(const QList<TPrintPackage>& packages, const QString& path);

void FreePrintPackages();
