/*
 * Owns the journal and the workers that use it, handed over ready built. On destruction the
 * recovery run is ended before the state writer, and the journal is still alive because the
 * members are destroyed only afterwards.
 */
#include "recovery/RecoveryArea.h"

#include "TUpdateRealTime.h"
#include "recovery/RecoveryController.h"
#include "recovery/StationJournal.h"

RecoveryArea::RecoveryArea(std::unique_ptr<StationJournal> journal, std::unique_ptr<TUpdateRealTime> stateWriter,
                           std::unique_ptr<RecoveryController> recovery, std::function<bool()> uploadLog,
                           QObject* parent)
    : QObject(parent), m_journal(std::move(journal)), m_stateWriter(std::move(stateWriter)),
      m_recovery(std::move(recovery)), m_logUploader(std::move(uploadLog)) {}

RecoveryArea::~RecoveryArea() {
  // Normally stopped by the window's end sequence already; these only wait.
  m_recovery->stop();
  m_stateWriter->stop();
}
