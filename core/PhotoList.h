#pragma once

#include "PhotoRecord.h"

#include <QMutex>

#include <memory>
#include <vector>

// The ordered list of the day's photos. It belongs to the UI thread: windows read and
// change it freely there. A worker that must touch it either hands the step to the UI
// thread through its message port, or holds PhotoLibraryLock() for the whole step; the
// UI thread takes the same lock whenever it adds or removes records while such a worker
// may run. Records keep their address while they are in the list.
class TPhotoList final {
public:
  [[nodiscard]] int size() const { return static_cast<int>(m_records.size()); }
  [[nodiscard]] bool isEmpty() const { return m_records.empty(); }
  [[nodiscard]] PhotoRecord* at(int index) const { return m_records.at(static_cast<size_t>(index)).get(); }
  [[nodiscard]] int indexOf(const PhotoRecord* record) const;

  PhotoRecord* append(std::unique_ptr<PhotoRecord> record);
  PhotoRecord* insert(int index, std::unique_ptr<PhotoRecord> record);
  // Removes and frees the record.
  void removeAt(int index);
  // Removes the record and hands it to the caller (to keep for an undo, say).
  [[nodiscard]] std::unique_ptr<PhotoRecord> takeAt(int index);
  void clear() { m_records.clear(); }

  [[nodiscard]] auto begin() const { return m_records.begin(); }
  [[nodiscard]] auto end() const { return m_records.end(); }

private:
  std::vector<std::unique_ptr<PhotoRecord>> m_records;
};

[[nodiscard]] TPhotoList& PhotoList();
[[nodiscard]] QMutex& PhotoLibraryLock();
