/*
 * Turns work the window hands over, and reports that it is done, into changes of the TRealTimeData
 * it owns, and logs a change that could not be saved. Transfers and records are listed only if the
 * caller asks for it and the station is online, while removals run regardless, since the station
 * may have gone offline after the entry was made. Changes that can belong to a hand-over pass
 * saveNow as their save flag, so beginHandOver and endHandOver can gather one thread's changes
 * into a single save.
 */
#include "recovery/StationJournal.h"

#include "ClientConfig.h"
#include "PhotoRecord.h"
#include "PrintTask.h"
#include "UploadTask.h"

#include <QCoreApplication>
#include <QReadLocker>
#include <QThread>
#include <QtDebug>

namespace {

// UserState is written on the UI thread only; other threads read it under the lock.
bool configuredOnline() {
  // The UI thread reads without the lock because it is the one writer. Without an application
  // object the value is read the same way.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || app->thread() == QThread::currentThread()) {
    return ClientConfig().UserState != 1;
  }
  const QReadLocker lock(&ClientConfigLock());
  return ClientConfig().UserState != 1;
}

} // namespace

StationJournal::StationJournal(const QString& journalPath, const QString& programFolder, std::function<bool()> online)
    : m_data(journalPath, programFolder), m_online(std::move(online)) {
  if (!m_online) {
    m_online = configuredOnline;
  }
}

void StationJournal::load() {
  if (m_data.load() == TRealTimeData::LoadResult::ReplacedUnreadable) {
    qWarning().noquote() << "RealTime.xml could not be read; kept as" << m_data.setAsidePath()
                         << "and started anew";
  }
}

bool StationJournal::hasUnfinishedWork() const {
  return m_data.recoveryPending() || m_data.photoCount() > 0 || m_data.transferTaskCount() > 0 ||
         m_data.printJobCount() > 0 || m_data.printRecordCount() > 0 || m_data.uploadRecordCount() > 0;
}

bool StationJournal::isOnline() const { return m_online(); }

void StationJournal::check(TRealTimeData::JournalChange change, const char* what) const {
  // Not found is normal (queued while offline, or recovered and already removed); a change
  // that could not be saved stays in memory and goes to disk with the next save.
  if (change == TRealTimeData::JournalChange::NotSaved) {
    qWarning() << "RealTime.xml not saved after" << what;
  }
}

void StationJournal::journalQueuedTask(const PrintTask& task) {
  check(m_data.journalPrintJob(task, saveNow()), "a print job was queued");
}

void StationJournal::recordPrintedJob(const PrintTask& task) {
  check(m_data.removePrintJob(task, saveNow()), "a print job was printed");
}

bool StationJournal::markSubmitted(const PrintTask& task, const QString& printer) {
  // Only a failed save holds the job back; a job the journal does not list still returns true, so
  // work queued offline can print.
  return m_data.markPrintJobSubmitted(task, printer) != TRealTimeData::JournalChange::NotSaved;
}

void StationJournal::transferAdded(const UploadTask& task, bool journal) {
  if (journal && isOnline()) {
    check(m_data.journalTransferTask(task, saveNow()), "a transfer was queued");
  }
}

void StationJournal::printRecordAdded(const QString& record, bool journal) {
  if (journal && isOnline()) {
    check(m_data.journalPrintRecord(record, saveNow()), "a print record was queued");
  }
}

void StationJournal::uploadRecordAdded(const QString& record, bool journal) {
  if (journal && isOnline()) {
    check(m_data.journalUploadRecord(record, saveNow()), "an upload record was queued");
  }
}

void StationJournal::transferDone(const UploadTask& task) {
  check(m_data.removeTransferTask(task.FileName, saveNow()), "a transfer was done");
}

void StationJournal::printRecordSent(const QString& record) {
  check(m_data.removePrintRecord(record, saveNow()), "a print record was sent");
}

void StationJournal::uploadRecordSent(const QString& fileNo) {
  check(m_data.removeUploadRecord(fileNo, saveNow()), "an upload record was sent");
}

void StationJournal::photoImported(const PhotoRecord& photo) {
  check(m_data.journalPhoto(photo, saveNow()), "a photo was imported");
}

void StationJournal::photoRemoved(const PhotoRecord& photo) {
  check(m_data.removePhoto(photo.FileName), "a photo was removed");
}

// With no hand-over open the stored handle is null and matches no thread, so changes save at once.
bool StationJournal::saveNow() const { return m_handOverThread.load() != QThread::currentThreadId(); }

// There is one slot, so hand-overs must not nest or overlap: an inner endHandOver would clear it,
// and the outer one's later changes would each save at once again. Example: begin, photoImported,
// transferAdded, end on one thread passes false twice and saves once.
void StationJournal::beginHandOver() { m_handOverThread.store(QThread::currentThreadId()); }

void StationJournal::endHandOver() {
  m_handOverThread.store(nullptr);
  if (!m_data.save()) {
    qWarning() << "RealTime.xml not saved after a photo was imported";
  }
}

void StationJournal::loginSucceeded() { check(m_data.setLogin(true), "a login"); }

void StationJournal::shutdown() {
  if (m_ended) {
    return;
  }
  // Set before the save, so a second call returns without trying again even if the first save
  // failed.
  m_ended = true;
  if (!m_data.shutdown()) {
    qWarning() << "RealTime.xml: the work left could not be saved at the end";
  }
}
