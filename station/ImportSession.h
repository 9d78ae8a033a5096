#pragma once

#include "PhotoStoreNames.h"

#include <QString>

// The main window's import state: the prefix of new names and the latest batch folder.
// UI thread; owned by the import controller.
struct ImportSession {
  QString namePrefix = QString::fromUtf16(kDefaultNamePrefix); // the account's mid once known
  QString currentFolder;                                       // CurrentFolder
};
