#pragma once

#include "ThridProgram.h"

#include <QList>
#include <QString>

// The catalogue of external programs, kept in Thridprogram.xml in the program folder.
//
// Owner: the UI thread. The main window loads the list while it is created, the settings
// editor changes it and saves at once, the main window's button reads it; no worker
// touches it, so it carries no lock.
[[nodiscard]] QList<TThridProgram>& ThridPrograms();

// Appends the file's entries to the list. A missing or unparsable file appends nothing.
void LoadThridPrograms();
void LoadThridPrograms(QList<TThridProgram>& programs, const QString& path);

// Rewrites the whole file (atomically); a failed write is ignored.
void SaveThridPrograms();
bool SaveThridPrograms(const QList<TThridProgram>& programs, const QString& path);

void FreeThridPrograms();
