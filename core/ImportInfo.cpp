/*
 * Keeps the import batches in a list searched by folder name from the front, so of two batches
 * with the same name only the first is found.
 */
#include "ImportInfo.h"

TImportInfo* TImportBatches::add(const QString& folderName, const QString& importPath) {
  auto batch = std::make_shared<TImportInfo>();
  batch->FolderName = folderName;
  batch->ImportPath = importPath;
  m_batches.append(batch);
  return batch.get();
}

TImportInfo* TImportBatches::find(const QString& folderName) const {
  for (const auto& batch : m_batches) {
    if (batch->FolderName == folderName) {
      return batch.get();
    }
  }
  return nullptr;
}

bool TImportBatches::releasePhoto(const QString& folderName) {
  for (qsizetype i = 0; i < m_batches.size(); ++i) {
    if (m_batches[i]->FolderName == folderName) {
      // With LiveCount 2, the first call leaves 1 and returns false; the second reaches 0 and
      // removes the batch, after which pointers from add() or find() dangle.
      if (--m_batches[i]->LiveCount <= 0) {
        m_batches.removeAt(i);
        return true;
      }
      return false;
    }
  }
  return false;
}

TImportBatches& ImportBatches() {
  static TImportBatches batches;
  return batches;
}
