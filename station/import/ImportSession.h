#pragma once

#include "PhotoStoreNames.h"

#include <QString>

#include <functional>

// The main window's import state: the latest batch folder, and where the prefix of new names
// comes from (the window's NamePrefix). UI thread; owned by the import controller.
struct ImportSession {
  std::function<QString()> namePrefix; // the account's mid once known; "ABCD" while empty
  QString currentFolder;               // CurrentFolder
  bool deleteSources = false;          // the running batch deletes its sources (DeleteUSBFile)

  [[nodiscard]] QString prefix() const {
    const QString prefix = namePrefix ? namePrefix() : QString();
    return prefix.isEmpty() ? QString::fromUtf16(kDefaultNamePrefix) : prefix;
  }
};
