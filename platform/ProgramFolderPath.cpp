/*
 * Picks the override or the given folder and makes it absolute, so file names can be appended
 * directly.
 */
#include "ProgramFolderPath.h"

#include <QDir>

QString resolveProgramFolder(const QString& executableFolder) {
  QString folder = qEnvironmentVariable("ORTIVO_HOME");
  if (folder.isEmpty()) {
    folder = executableFolder;
  }
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  if (!folder.endsWith(u'/')) {
    folder += u'/';
  }
  return folder;
}
