#pragma once

#include <QList>
#include <QString>

#include <memory>

// One import batch: how many photos it brought and how many are still in the photo list.
struct TImportInfo {
  qint32 ImportCount = 0;
  qint32 LiveCount = 0;
  QString FolderName; // batch folder name, the key of the list
  QString ImportPath; // first chosen file's folder, the watched folder, or the drive's label
  QString Photographer;
  QString Operator;
};

// The batches of this run, owned by the UI thread (workers never touch it).
class TImportBatches final {
public:
  TImportInfo* add(const QString& folderName, const QString& importPath);
  [[nodiscard]] TImportInfo* find(const QString& folderName) const;
  // Frees the batch once its last photo is gone; returns true when it was freed.
  bool releasePhoto(const QString& folderName);
  [[nodiscard]] int size() const { return static_cast<int>(m_batches.size()); }
  [[nodiscard]] TImportInfo* at(int index) const { return m_batches.at(index).get(); }
  void clear() { m_batches.clear(); }

private:
  QList<std::shared_ptr<TImportInfo>> m_batches;
};

[[nodiscard]] TImportBatches& ImportBatches();
