#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The files an import batch visits, one at a time, in a fixed order: for a file list the
// files as listed; for drives each root depth first, entries of a folder sorted by name
// without regard to case (a camera's numbering), folders where they are met. Scanning keeps
// files whose extension is ".jpg", ".bmp" or ".png" (any case). With lockedScan, a folder
// directly in a root is entered only when its name contains one of the comma-separated
// scanFolders (without regard to case); files directly in the root always count, and the
// filter does not apply further down. Linked folders are not entered. A folder that cannot
// be read gives nothing. Owned and used by one thread.
class ImportSourceWalker final {
public:
  struct Entry {
    QString path;
    int root = -1; // index of the root it lies under; -1 in a file list
  };

  [[nodiscard]] static ImportSourceWalker files(QStringList paths);
  [[nodiscard]] static ImportSourceWalker drives(QStringList roots, bool lockedScan, const QString& scanFolders);

  // The next file; nullopt at the end.
  [[nodiscard]] std::optional<Entry> next();
  // Leaves the rest of a root unvisited (its drive went away).
  void skipRoot(int root);

  [[nodiscard]] static bool isScannedExtension(const QString& fileName);

private:
  struct Frame {
    QStringList entries; // full paths, in visiting order
    int position = 0;
    bool topLevel = false;
  };

  ImportSourceWalker() = default;
  void enterFolder(const QString& folder, bool topLevel);
  [[nodiscard]] bool admitsTopFolder(const QString& name) const;

  bool m_scanning = false;
  QStringList m_roots;
  int m_nextRoot = 0;
  int m_currentRoot = -1;
  QList<Frame> m_stack;
  bool m_lockedScan = false;
  QStringList m_scanFolders;
};
