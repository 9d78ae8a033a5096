/*
 * Replaces a file's whole content through QSaveFile and, for the durable variant, also syncs the
 * folder that holds the name.
 */
#include "AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  // A short write counts as failure too; cancelling discards the temporary file, so the target
  // keeps its old content.
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  // QSaveFile syncs the temporary file before renaming it into place.
  return file.commit();
}

bool writeDurable(const QString& path, const QByteArray& bytes) {
  if (!write(path, bytes)) {
    return false;
  }
  // The new content is already in place here, so a false from the steps below means its durability
  // is unconfirmed, not that the old file is back.
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

} // namespace AtomicFile
