#include "ProgramFolder.h"

namespace {
QString& programFolderStorage() {
  static QString folder;
  return folder;
}
} // namespace

const QString& ProgramFolder() { return programFolderStorage(); }

void SetProgramFolder(const QString& folder) {
  QString value = folder;
  if (!value.endsWith(u'/')) {
    value += u'/';
  }
  programFolderStorage() = value;
}
