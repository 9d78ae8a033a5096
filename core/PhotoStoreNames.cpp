/*
 * Builds names for the photo store, takes file names apart and tests whether a path lies in the
 * store. Photo and thumbnail names grow from one shared base, so a pair can be matched by its
 * number. The store test resolves the folder and the candidate path in the same way, then compares
 * them as text.
 */
#include "PhotoStoreNames.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "%.Nd": at least `width` digits, zero-padded; a wider number is written in full. A minus
// sign comes before the padding, as printf writes it.
QString padded(qint64 number, int width) {
  // The width counts digits only: -42 with width 5 becomes "-00042", six characters.
  const QString digits = QString::number(number < 0 ? -number : number).rightJustified(width, u'0');
  return number < 0 ? u'-' + digits : digits;
}

QString baseName(const QString& namePrefix, qint64 fileId) {
  return u'd' + namePrefix + padded(fileId, 8);
}

} // namespace

QString PhotoStoreFolder() { return ProgramFolder() + QStringLiteral("Photo/"); }

namespace {

QString resolvedPath(const QString& name) {
  const QFileInfo info(name);
  // canonicalFilePath() is empty for a path that does not exist; the cleaned absolute path then
  // stands in, with links unresolved.
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

bool IsInPhotoStore(const QString& path) { return PhotoStoreMatcher().contains(path); }

PhotoStoreMatcher::PhotoStoreMatcher() : m_store(resolvedPath(PhotoStoreFolder())) {}

bool PhotoStoreMatcher::contains(const QString& path) const {
  const QString file = resolvedPath(path);
  // The added slash keeps a sibling folder such as "Photo2" from matching "Photo".
  return file == m_store || file.startsWith(m_store + u'/');
}

QString BatchFolderName(const QString& namePrefix, const QDate& date, qint64 folderId) {
  return namePrefix + date.toString(QStringLiteral("yyMMdd")) + padded(folderId, 5);
}

QString PhotoFileName(const QString& namePrefix, qint64 fileId, const QString& extension) {
  return (baseName(namePrefix, fileId) + extension).toLower();
}

QString ThumbFileName(const QString& namePrefix, qint64 fileId, const QString& sourceExtension) {
  return baseName(namePrefix, fileId) + QStringLiteral("_t") + sourceExtension;
}

QString FileExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot before the last slash belongs to a folder, so "a.b/c" has no extension. With neither
  // character present both positions are -1 and the result is empty.
  return dot > slash ? path.mid(dot) : QString();
}

QString FileNameWithoutExtension(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot >= 0 ? name.left(dot) : name;
}
