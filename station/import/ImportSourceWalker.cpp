/*
 * Yields import sources one at a time, either from a given list of files or by scanning drive
 * roots for pictures. Open folders sit on a stack of frames, each with its sorted entries and a
 * position; next() resumes at the top frame, so a folder is read only when it is reached. The next
 * root is entered once the stack is empty.
 */
#include "import/ImportSourceWalker.h"

#include <QDir>
#include <QFileInfo>

ImportSourceWalker ImportSourceWalker::files(QStringList paths) {
  ImportSourceWalker walker;
  Frame frame;
  frame.entries = std::move(paths);
  walker.m_stack.append(frame);
  return walker;
}

ImportSourceWalker ImportSourceWalker::drives(QStringList roots, bool lockedScan, const QString& scanFolders) {
  ImportSourceWalker walker;
  walker.m_scanning = true;
  walker.m_roots = std::move(roots);
  walker.m_lockedScan = lockedScan;
  for (const QString& name : scanFolders.split(u',')) {
    if (!name.trimmed().isEmpty()) {
      walker.m_scanFolders.append(name.trimmed());
    }
  }
  return walker;
}

bool ImportSourceWalker::isScannedExtension(const QString& fileName) {
  static const QStringList kExtensions{QStringLiteral(".jpg"), QStringLiteral(".bmp"), QStringLiteral(".png")};
  for (const QString& extension : kExtensions) {
    if (fileName.endsWith(extension, Qt::CaseInsensitive)) {
      return true;
    }
  }
  return false;
}

bool ImportSourceWalker::admitsTopFolder(const QString& name) const {
  if (!m_lockedScan) {
    return true;
  }
  // Part of a name is enough: DCIM also admits 100dcim. With a locked scan and no names listed, no
  // folder is admitted.
  for (const QString& wanted : m_scanFolders) {
    if (name.contains(wanted, Qt::CaseInsensitive)) {
      return true;
    }
  }
  return false;
}

void ImportSourceWalker::enterFolder(const QString& folder, bool topLevel) {
  QDir dir(folder);
  QStringList names =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  // Case decides only between names that are otherwise equal, so the order does not depend on the
  // file system.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  Frame frame;
  frame.topLevel = topLevel;
  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  for (const QString& name : names) {
    frame.entries.append(prefix + name);
  }
  m_stack.append(frame);
}

std::optional<ImportSourceWalker::Entry> ImportSourceWalker::next() {
  for (;;) {
    if (m_stack.isEmpty()) {
      if (!m_scanning || m_nextRoot >= m_roots.size()) {
        return std::nullopt;
      }
      m_currentRoot = m_nextRoot++;
      enterFolder(m_roots.at(m_currentRoot), true);
      continue;
    }
    Frame& frame = m_stack.last();
    if (frame.position >= frame.entries.size()) {
      m_stack.removeLast();
      continue;
    }
    const QString path = frame.entries.at(frame.position++);
    if (!m_scanning) {
      return Entry{path, -1};
    }
    const QFileInfo info(path);
    if (info.isDir()) {
      // Linked folders are left out, as a link back to a parent could be followed without end.
      // enterFolder() appends to m_stack and may move its frames, so frame must not be used after
      // it.
      if (!info.isSymLink() && (!frame.topLevel || admitsTopFolder(info.fileName()))) {
        enterFolder(path, false);
      }
      continue;
    }
    if (isScannedExtension(info.fileName())) {
      return Entry{path, m_currentRoot};
    }
  }
}

void ImportSourceWalker::skipRoot(int root) {
  // Clearing the stack makes next() go on to the following root; a late request for an earlier
  // root changes nothing.
  if (m_scanning && root == m_currentRoot) {
    m_stack.clear();
  }
}
