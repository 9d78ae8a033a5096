#pragma once

#include "PhotoRecord.h"
#include "UploadTask.h"
#include "XmlDocument.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct PrintTask;

// The journal of unfinished work, RealTime.xml in the program folder: the photos on display,
// the transfer tasks, the print jobs waiting for the printer and the print and upload records
// waiting for the service. Items are written when queued and removed when done, so that the
// next start can offer to continue after a crash.
//
// Threads: any. One lock (m_lock) guards the document; it is never held while the file is
// written. Saves are serialised by m_saveLock and never put an older document over a newer
// one. The main window creates the one instance at start-up and frees it at shutdown.
//
// Durability: a save writes a temporary file, syncs it, renames it over the journal and syncs
// the folder, so a change that was reported saved survives a crash or power loss. A change
// that hands work over passes saveNow and is acknowledged only on JournalChange::Done.
class TRealTimeData final {
public:
  enum class LoadResult {
    Created,            // there was no journal
    Loaded,             // read; recoveryPending() tells whether work may be left
    ReplacedUnreadable, // the file could not be read: kept aside as RealTime.xml.unreadable
  };
  enum class JournalChange {
    Done,     // changed, and on disk when a save was asked for
    NotFound, // a removal found no matching item
    NotSaved, // changed in memory, but the save was skipped or failed
  };
  struct GroupSummary {
    int tag = 0;            // group number
    int photos = 0;
    int selectedCopies = 0; // sum of Copies over the selected photos
    friend bool operator==(const GroupSummary&, const GroupSummary&) = default;
  };

  // programFolder: transfer tasks store their LocalFile relative to it.
  TRealTimeData(QString journalPath, QString programFolder);
  ~TRealTimeData();
  TRealTimeData(const TRealTimeData&) = delete;
  TRealTimeData& operator=(const TRealTimeData&) = delete;

  // Reads the journal once at start-up. A missing file gives a new journal (nothing pending);
  // an unreadable one is moved aside and replaced; a journal that was ended cleanly is emptied.
  LoadResult load();
  [[nodiscard]] bool recoveryPending() const;
  [[nodiscard]] bool loginAtLoad() const;
  // Per group number, from the photos read at load, in order of first appearance.
  [[nodiscard]] QList<GroupSummary> groupSummary() const;
  [[nodiscard]] QString path() const { return m_path; }
  // Where an unreadable journal was put by the last load; empty when none was.
  [[nodiscard]] QString setAsidePath() const;

  JournalChange journalPhoto(const PhotoRecord& photo, bool saveNow);
  JournalChange journalTransferTask(const UploadTask& task, bool saveNow);
  JournalChange journalPrintJob(const PrintTask& job, bool saveNow);
  JournalChange journalPrintRecord(const QString& record, bool saveNow);
  JournalChange journalUploadRecord(const QString& record, bool saveNow);

  // Removals search from the newest item to the oldest and remove the first match only.
  JournalChange removePhoto(const QString& fileName); // always saves
  JournalChange removeTransferTask(const QString& fileName, bool saveNow);
  // The job's own item, known by its identity; an item journaled without identity is
  // matched by the job's text without regard to letter case, ignoring the state it was in.
  // An item of another job is never taken, even when its text is the same.
  JournalChange removePrintJob(const PrintTask& job, bool saveNow);
  // The same for a job known by its text (as the window describes a printed job) and identity.
  JournalChange removePrintJob(const QString& jobText, const QString& jobId, bool saveNow);
  // The job is about to go to the printer's spooler: its item is marked submitted and the
  // journal saved and synced now. Done: the mark is on disk and the job may go; NotFound:
  // the job is not journaled (nothing to protect); NotSaved: the mark is not on disk and the
  // job must not go yet.
  JournalChange markPrintJobSubmitted(const PrintTask& job, const QString& printer);
  JournalChange removePrintRecord(const QString& record, bool saveNow);
  JournalChange removeUploadRecord(const QString& fileNo, bool saveNow);

  void clearPhotos();
  // The state writer's pass: FileList becomes these photos, in order. An empty list changes
  // nothing. While the photos read at load still wait for recovery (the operator has not
  // answered, or recovery waits for the login), they are kept and only new photos are added,
  // so a photo imported meanwhile does not wipe the only copy of the others.
  void replacePhotos(const QList<PhotoRecord>& photos);
  // Recovery has put the photos read at load back into the window's list.
  void photosRestored();
  JournalChange setLogin(bool loggedIn); // saves
  void setNeedRecover(bool needRecover);
  // The operator declined to continue: photos, transfer tasks, print jobs and upload records
  // go; print records stay; NeedRecover "0"; saved.
  JournalChange discard();
  // At the end of the program, once the workers have stopped: NeedRecover tells whether work
  // is left; with none left the journal is discarded and its file deleted. False when work
  // is left but could not be saved.
  bool shutdown();
  // Skipped (false) while another writer has the file open.
  bool save();

  [[nodiscard]] int photoCount() const;
  [[nodiscard]] int transferTaskCount() const;
  [[nodiscard]] int printJobCount() const;
  [[nodiscard]] int printRecordCount() const;
  [[nodiscard]] int uploadRecordCount() const;
  [[nodiscard]] bool needRecover() const;

  struct UploadRecord {
    QString text;      // without its LocalPath field
    QString localPath; // the folder its QR picture goes to
  };
  // What recovery puts back: the lists as they were read at load, oldest first. Work queued
  // since then is already in the workers' queues and must not be queued a second time.
  struct RecoveryItems {
    QList<PhotoRecord> photos;
    QList<UploadTask> transferTasks;
    std::vector<std::unique_ptr<PrintTask>> printJobs;
    QStringList printRecords;
    QList<UploadRecord> uploadRecords;
  };
  [[nodiscard]] RecoveryItems itemsAtLoad(const QString& frameFolder = {}) const;
  // Whether the journal lists the photo stored under this name, now or as read at load
  // (recovery may not have put it back yet).
  [[nodiscard]] bool listsPhoto(const QString& fileName) const;
  // The same for a print record, by its text.
  [[nodiscard]] bool listsPrintRecord(const QString& record) const;

  // The lists as they are now, oldest first.
  [[nodiscard]] QList<PhotoRecord> photos() const;
  [[nodiscard]] QList<UploadTask> transferTasks(const QString& frameFolder = {}) const;
  [[nodiscard]] std::vector<std::unique_ptr<PrintTask>> printJobs() const;
  [[nodiscard]] QStringList printRecords() const;
  [[nodiscard]] QList<UploadRecord> uploadRecords() const;

private:
  enum List { Recover = 0, Files, Transfers, PrintJobs, PrintRecords, UploadRecords, ListCount };

  static XmlElement newDocument();
  JournalChange append(List list, XmlElement item, bool saveNow);
  // Removes the newest item for which matches() holds.
  template <typename Matches>
  JournalChange removeLast(List list, bool saveNow, Matches matches);
  // The newest item of the job (see removePrintJob); -1 when none. m_lock held.
  [[nodiscard]] qsizetype findPrintJob(const QString& jobText, const QString& jobId) const;
  void setRecoverAttribute(const QString& name, const QString& value); // m_lock held
  [[nodiscard]] int count(List list) const;
  // Whether an item of the list matches, now or in the document as read at load. Takes m_lock.
  [[nodiscard]] bool listsNowOrAtLoad(List which, const std::function<bool(const XmlElement&)>& matches) const;
  [[nodiscard]] const XmlElement& list(List which) const { return m_root.children[which]; }
  XmlElement& list(List which) { return m_root.children[which]; }
  void changed() { ++m_generation; } // m_lock held

  const QString m_path;
  const QString m_programFolder;
  mutable QMutex m_lock; // guards everything below up to m_saveLock
  XmlElement m_root;     // always the six lists in their order
  quint64 m_generation = 1;
  bool m_recoveryPending = false;
  bool m_photosAwaitRecovery = false; // the photos read at load are not yet back in the list
  XmlElement m_atLoad;                 // the document as read at load, for recovery
  Xml::ReusedChild m_photosWritten;    // the photo list as last written, while it is unchanged
  bool m_loginAtLoad = false;
  QList<GroupSummary> m_groups;
  QString m_setAside;
  QMutex m_saveLock;           // serialises file writes
  quint64 m_savedGeneration = 0; // the newest document on disk; m_saveLock
};
