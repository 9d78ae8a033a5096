/*
 * Each pass gives one photo snapshot to the journal and the offline store, pauses, then saves
 * both.
 */
#include "TUpdateRealTime.h"

#include "TRealTimeData.h"

TUpdateRealTime::TUpdateRealTime(Dependencies dependencies)
    : m_deps(std::move(dependencies)), m_loop(QStringLiteral("TUpdateRealTime"), [this] { return processNext(); }) {}

bool TUpdateRealTime::processNext() {
  // Without a snapshot source the list is empty, which replacePhotos takes as no change.
  const QList<PhotoRecord> photos = m_deps.photoSnapshot ? m_deps.photoSnapshot() : QList<PhotoRecord>();
  if (m_deps.journal != nullptr) {
    m_deps.journal->replacePhotos(photos);
  }
  if (m_deps.refreshOfflineStore) {
    m_deps.refreshOfflineStore(photos);
  }
  m_loop.pause(m_deps.beforeSave);
  if (m_deps.saveOfflineStore) {
    m_deps.saveOfflineStore();
  }
  if (m_deps.journal != nullptr) {
    m_deps.journal->save(); // skipped while another program writes the file; the next pass saves
  }
  ++m_passes;
  return false;
}
