/*
 * Keeps relative paths from a stored list below one folder and copies single files into such a
 * folder. ResolveInsideFolder first judges the text of a path, then hands the joined result to
 * LiesInsideFolder, which compares canonical forms so that symlinks count by where they lead.
 * Nothing is shared between calls, so the answer holds only for the file system as it was at that
 * moment.
 */
#include "StoreFolderPaths.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The canonical form of path: its deepest existing ancestor resolved, the rest appended.
QString canonicalOf(const QString& path) {
  // With only /store present, /store/a/b.jpg is cut twice: rest grows from "/b.jpg" to "/a/b.jpg"
  // while existing shrinks to /store.
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString rest;
  // exists() follows links and is false for a dangling one; the isSymLink() test stops the climb
  // there instead of treating the link as a missing name.
  while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
    const qsizetype slash = existing.lastIndexOf(u'/');
    if (slash <= 0) {
      return {};
    }
    rest = existing.mid(slash) + rest;
    existing.truncate(slash);
  }
  const QString resolved = QFileInfo(existing).canonicalFilePath();
  if (resolved.isEmpty()) {
    return {}; // a dangling symlink: where it points cannot be checked
  }
  return resolved + rest;
}

} // namespace

bool LiesInsideFolder(const QString& folder, const QString& path) {
  const QString root = QFileInfo(folder).canonicalFilePath();
  const QString resolved = canonicalOf(path);
  if (root.isEmpty() || resolved.isEmpty()) {
    return false;
  }
  // The added slash keeps /store2/a from passing as a path inside /store.
  return resolved == root || resolved.startsWith(root + u'/');
}

std::optional<QString> ResolveInsideFolder(const QString& folder, const QString& relative, QString* reason) {
  auto refuse = [reason](const QString& why) -> std::optional<QString> {
    if (reason != nullptr) {
      *reason = why;
    }
    return std::nullopt;
  };
  QString path = relative;
  // Separators are unified before any check, so "..\a" is caught by the same test as "../a".
  path.replace(u'\\', u'/');
  if (path.trimmed().isEmpty()) {
    return refuse(QStringLiteral("empty path"));
  }
  if (path.startsWith(u'/') || (path.size() >= 2 && path.at(1) == u':')) {
    return refuse(QStringLiteral("absolute path"));
  }
  const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  if (parts.contains(QStringLiteral(".."))) {
    return refuse(QStringLiteral("path leads upwards"));
  }
  const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(parts.join(u'/')));
  if (!LiesInsideFolder(folder, full)) {
    return refuse(QStringLiteral("path leads out of the folder"));
  }
  const QFileInfo info(full);
  if (info.exists() && !info.isFile()) {
    return refuse(QStringLiteral("not a regular file"));
  }
  return full;
}

bool CopyStoreFile(const QString& source, const QString& target, bool replace) {
  const QFileInfo from(source);
  if (!from.exists() || !from.isFile()) {
    return false;
  }
  const QFileInfo to(target);
  // A dangling link counts as an existing target here, although exists() is false for it.
  if (!replace && (to.exists() || to.isSymLink())) {
    return true;
  }
  if (!QDir().mkpath(to.absolutePath())) {
    return false;
  }
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray bytes = in.readAll();
  // readAll() returns what it got even when reading breaks off; without this test a truncated copy
  // would replace the target.
  if (in.error() != QFileDevice::NoError) {
    return false;
  }
  if (to.isSymLink()) {
    QFile::remove(target); // the link itself; its target stays as it is
  }
  return AtomicFile::write(target, bytes);
}
