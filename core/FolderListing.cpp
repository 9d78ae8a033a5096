/*
 * Walks folders with QDirIterator, builds full paths by joining the caller's folder and the
 * entry's name, and deletes files or trees. The wildcard matcher serves ListFiles, while the
 * extension search compares only the end of the name and can recurse. Symbolic links get their own
 * treatment in the search and in deletion, because isDir() follows them.
 */
#include "FolderListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

QString childPath(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool matchFrom(QStringView name, QStringView mask) {
  // Greedy wildcard match with one backtrack point: linear for the masks people type.
  qsizetype n = 0;
  qsizetype m = 0;
  qsizetype starMask = -1;
  qsizetype starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      // The star first stands for nothing; both positions are kept so that a later mismatch can
      // return here.
      starMask = m++;
      starName = n;
    } else if (starMask >= 0) {
      // The star takes one more character and the rest of the mask is tried again. For "a1b2b" and
      // "a*b" the first 'b' leaves "2b" over, so the star grows to "1b2" and the last 'b' matches.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  // Stars left at the end of the mask match the empty rest of the name.
  while (m < mask.size() && mask[m] == u'*') {
    ++m;
  }
  return m == mask.size();
}

void collect(const QString& folder, const QString& extension, bool recursive, QStringList& found) {
  QDirIterator entries(folder, everyEntry);
  while (entries.hasNext()) {
    entries.next();
    const QFileInfo info = entries.fileInfo();
    const QString path = childPath(folder, info.fileName());
    if (info.isDir()) {
      if (recursive && !info.isSymLink()) {
        collect(path, extension, recursive, found);
      }
      // Folders end here, linked ones included, so a folder called "x.jpg" is not reported as a
      // file.
      continue;
    }
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && QStringView(name).sliced(dot).compare(extension, Qt::CaseInsensitive) == 0) {
      found.append(path);
    }
  }
}

} // namespace

QStringList ListSubfolders(const QString& folder) {
  QStringList subfolders;
  QDirIterator entries(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  while (entries.hasNext()) {
    entries.next();
    subfolders.append(childPath(folder, entries.fileName()));
  }
  return subfolders;
}

bool MatchesFileMask(const QString& name, const QString& mask) {
  if (mask == QLatin1String("*.*")) {
    return true;
  }
  return matchFrom(name, mask);
}

QStringList ListFiles(const QString& folder, const QString& mask) {
  QStringList files;
  QDirIterator entries(folder, everyEntry);
  while (entries.hasNext()) {
    entries.next();
    if (MatchesFileMask(entries.fileName(), mask)) {
      files.append(childPath(folder, entries.fileName()));
    }
  }
  return files;
}

QStringList FindFilesByExtension(const QString& folder, const QString& extension, bool recursive) {
  QStringList found;
  if (!extension.isEmpty()) {
    collect(folder, extension, recursive, found);
  }
  return found;
}

QString LastFolderName(const QString& folderPath) {
  if (folderPath.isEmpty() || !QFileInfo(folderPath).isDir()) {
    return {};
  }
  QString path = folderPath;
  // Without this "/data/A24/" would give an empty name. For "/" nothing is left and the result is
  // empty.
  while (path.endsWith(u'/')) {
    path.chop(1);
  }
  return path.mid(path.lastIndexOf(u'/') + 1);
}

bool DeleteFolder(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for a link whose target is gone; the second test still
  // lets such a link be deleted.
  if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
    return false;
  }
  // Must come before the recursive removal, since a link to a folder also counts as a folder.
  if (info.isSymLink() || !info.isDir()) {
    return QFile::remove(path);
  }
  return QDir(path).removeRecursively();
}
