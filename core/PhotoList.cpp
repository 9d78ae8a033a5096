/*
 * Keeps photo records in a vector of owning pointers, so growing or shifting the vector moves the
 * pointers and leaves the records where they are. The list and its lock are separate statics, and
 * no method here takes the lock: that is up to the caller.
 */
#include "PhotoList.h"

int TPhotoList::indexOf(const PhotoRecord* record) const {
  for (size_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i].get() == record) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

PhotoRecord* TPhotoList::append(std::unique_ptr<PhotoRecord> record) {
  m_records.push_back(std::move(record));
  return m_records.back().get();
}

PhotoRecord* TPhotoList::insert(int index, std::unique_ptr<PhotoRecord> record) {
  // Clamps the index: -1 inserts at the front, and a value past the end appends.
  const auto position = m_records.begin() + qBound(0, index, size());
  return m_records.insert(position, std::move(record))->get();
}

void TPhotoList::removeAt(int index) { m_records.erase(m_records.begin() + index); }

std::unique_ptr<PhotoRecord> TPhotoList::takeAt(int index) {
  // Moved out before the erase, which would otherwise free the record. at() throws for an index
  // outside the list.
  std::unique_ptr<PhotoRecord> record = std::move(m_records.at(static_cast<size_t>(index)));
  m_records.erase(m_records.begin() + index);
  return record;
}

TPhotoList& PhotoList() {
  static TPhotoList list;
  return list;
}

QMutex& PhotoLibraryLock() {
  static QMutex lock;
  return lock;
}
