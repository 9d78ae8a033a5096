/*
 * Takes photos from three sources into the shared photo list and updates the window to match. A
 * worker's photo is appended first and then turned, framed, printed, announced and queued for
 * upload; a watched file is stored and passes those steps before it is appended; a restored photo
 * is only corrected from the local database and appended. For the first two, the work is journaled
 * inside a hand-over that must close before the source is marked as imported, so a crash in
 * between can be resumed. Hand-over functions, pages and controls may be absent, and their steps
 * are then skipped.
 */
#include "import/ImportedPhotoActions.h"

#include "records/LocalRecordDatabase.h"

#include "OperationLog.h"
#include "ClientConfig.h"
#include "ConfigStore.h"
#include "import/IPageRefresh.h"
#include "ImportInfo.h"
#include "import/ImportTexts.h"
#include "import/ImportedSource.h"
#include "shell/UploadProgressPanel.h"
#include "PhotoList.h"
#include "PhotoRecord.h"
#include "PhotoStoreNames.h"
#include "UserInfo.h"

#include <QDate>
#include <algorithm>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>

namespace {


// Without a slash lastIndexOf gives -1, so mid(0) returns the whole name; "/a/b/7.jpg" gives
// "7.jpg".
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Moves the contents into a new heap record, so the sender's object must not be read afterwards.
// The returned pointer is to the list's own record.
PhotoRecord* appendToList(PhotoRecord&& record) {
  QMutexLocker lock(&PhotoLibraryLock());
  return PhotoList().append(std::make_unique<PhotoRecord>(std::move(record)));
}

// For a record already on the heap: the list takes it over and the caller's unique_ptr is left
// null, so later code has to use the returned pointer.
PhotoRecord* appendToList(std::unique_ptr<PhotoRecord> record) {
  QMutexLocker lock(&PhotoLibraryLock());
  return PhotoList().append(std::move(record));
}

// Finds the record by its address, and does nothing when it is not listed. Callers must drop their
// pointer to it afterwards.
void removeFromList(const PhotoRecord* record) {
  QMutexLocker lock(&PhotoLibraryLock());
  const int index = PhotoList().indexOf(record);
  if (index >= 0) {
    PhotoList().removeAt(index);
  }
}

// One photo's hand-over to the journal: its changes are saved together when this ends.
class JournalHandOver final {
public:
  // Begin and end run as a pair or not at all: the end function is kept only when a begin function
  // exists, and begin is called only when an end function was kept.
  explicit JournalHandOver(const ImportHandOvers& handOvers)
      : m_end(handOvers.beginJournalHandOver ? handOvers.endJournalHandOver : std::function<void()>()) {
    if (m_end) {
      handOvers.beginJournalHandOver();
    }
  }
  ~JournalHandOver() {
    if (m_end) {
      m_end();
    }
  }
  // A copy would call the end function a second time.
  JournalHandOver(const JournalHandOver&) = delete;
  JournalHandOver& operator=(const JournalHandOver&) = delete;

private:
  // Empty when no hand-over was begun; the destructor then does nothing.
  std::function<void()> m_end;
};

} // namespace

ImportedPhotoActions::ImportedPhotoActions(ImportSession& session, ImportWindow& window, IPageRefresh* pages,
                                           const ImportHandOvers& handOvers, const ImportLogging& log,
                                           PhotographerPrompt& prompt, PhotoUploadRules& uploads)
    : m_session(session), m_window(window), m_pages(pages), m_handOvers(handOvers), m_log(log), m_prompt(prompt),
      m_uploads(uploads) {}

void ImportedPhotoActions::setStatus(StatusPanel panel, const QString& text) const {
  if (m_window.setStatus) {
    m_window.setStatus(panel, text);
  }
}

// The reason is joined directly to the success or failure word, so one text carries both for the
// log's detail column.
void ImportedPhotoActions::log(const QString& action, bool success, const QString& reason) const {
  if (m_log.add) {
    m_log.add(action, (success ? kLogSucceeded : kLogFailed) + reason, success);
  }
}

void ImportedPhotoActions::updateTransferMaximum() const {
  if (m_window.pbFTPTrans && m_handOvers.uploadQueueLength) {
    UploadProgressPanel::setOverallMaximum(m_window.pbFTPTrans, m_handOvers.uploadQueueLength());
  }
}

// Runs before autoPrint, so the print queue receives the photo with its angle and frame set. An
// AutoRotateAngle of 1 gives 180 degrees; an index outside 0 to 2 leaves Angle as it was.
void ImportedPhotoActions::applyTurnAndFrame(PhotoRecord& photo) {
  const TClientConfig& config = ClientConfig();
  if (config.AutoRotate) {
    static constexpr int kAngles[] = {90, 180, 270};
    if (config.AutoRotateAngle >= 0 && config.AutoRotateAngle <= 2) {
      photo.Angle = kAngles[config.AutoRotateAngle];
    }
  }
  photo.ColorIndex = -1;
  if (config.AutoUseFrame) {
    photo.FrameName = config.AutoUseFrameName;
  }
}

// The order matters: print type, paper and copies are set before the photo is handed to the queue,
// the bill and the receipt, and Copies is cleared only after all three calls. The print thread is
// woken last, when the photo is queued and marked.
bool ImportedPhotoActions::autoPrint(PhotoRecord& photo, bool emptyReceiptListFirst, bool frameAgain) {
  const TClientConfig& config = ClientConfig();
  // Without a print flow in this build nothing can be printed, so nothing is marked printed.
  if ((!config.AutoPrintPhoto && !config.AutoPrintDownloadReceipt) || !m_handOvers.enqueuePhoto) {
    return false;
  }
  if (m_handOvers.setReceiptMode) {
    m_handOvers.setReceiptMode(1);
  }
  if (config.AutoPrintPhoto) {
    // With AutoPrintPhoto on, the type is 3 if either receipt option is on and 0 if neither is.
    // With it off, the check above leaves only AutoPrintDownloadReceipt, which gives 1.
    photo.PrintType = (config.PrintDownloadReceipt || config.AutoPrintDownloadReceipt) ? 3 : 0;
  } else {
    photo.PrintType = 1;
  }
  photo.Paper = config.AutoPrintPaper;
  photo.Copies = config.AutoPrintCopies;
  if (frameAgain && config.AutoUseFrame) {
    photo.FrameName = config.AutoUseFrameName;
  }
  m_handOvers.enqueuePhoto(photo);
  if (m_handOvers.addToBill) {
    m_handOvers.addToBill(photo);
  }
  if (m_handOvers.addToDownloadReceipt) {
    m_handOvers.addToDownloadReceipt(photo, emptyReceiptListFirst);
  }
  // Set before the upload rules are told, so they see a photo that is already printed and no
  // longer selected.
  photo.Printered = true;
  photo.Selected = false;
  photo.Copies = 0;
  m_uploads.photoPrinted(photo);
  if (m_handOvers.wakePrintThread) {
    m_handOvers.wakePrintThread();
  }
  return true;
}

// A payload without a record is ignored. The photo is listed before its actions run, so every
// later step works on the list's record and not on the sent one.
void ImportedPhotoActions::onPhotoImported(const MessagePayload& payload) {
  PhotoRecord* sent = payload.record<PhotoRecord>();
  if (!sent) {
    return;
  }
  PhotoRecord* photo = appendToList(std::move(*sent));
  if (m_pages) {
    m_pages->photoAppended(*photo);
  }
  const TClientConfig& config = ClientConfig();
  const QString fileName = fileNameOf(photo->FileName);

  log(ImportText::kPhotoImported + fileName);

  // The batch is looked up by the photo's folder. When none is known, nothing is counted and no
  // prompt is settled, but the photo is still handled.
  if (TImportInfo* batch = ImportBatches().find(photo->Folder)) {
    ++batch->ImportCount;
    ++batch->LiveCount;
    m_prompt.settle(*batch, true);
  }

  if (m_window.btnPrintCurrentPage) {
    m_window.btnPrintCurrentPage->setEnabled(true);
  }
  if (m_pages) {
    m_pages->updatePageCommands();
  }

  setStatus(StatusPanel::Folder, StatusTexts::folder(m_session.currentFolder));
  setStatus(StatusPanel::PhotoCount, StatusTexts::photoCount(PhotoList().size()));
  SaveAccount();

  applyTurnAndFrame(*photo);

  // Copied now because the record may leave the list below, while the source still has to be
  // finished afterwards.
  const QString source = photo->SourceName;
  {
    // The inner block ends the hand-over, and so saves the journal, before FinishImportedSource
    // may delete the source. Widening the block would let a crash lose both the source and the
    // journal entry.
    const JournalHandOver handOver(m_handOvers);
    const bool printed = autoPrint(*photo, config.MonitorMode == 0, false);

    m_uploads.announce(*photo, true);
    // The photo's local upload row was written by the import worker before it reported.
    m_uploads.queueAfterImport(*photo, ImportText::kOfflineFile);

    // Deletion depends on the print hand-over: when autoPrint returned false the photo stays
    // listed and is journaled. The journal entry is removed first, while the record can still be
    // read.
    if (config.AutoDeletePhoto && printed) {
      if (m_handOvers.journalRemovePhoto) {
        m_handOvers.journalRemovePhoto(*photo);
      }
      removeFromList(photo);
      photo = nullptr;
    } else if (m_handOvers.journalRecordPhoto) {
      m_handOvers.journalRecordPhoto(*photo);
    }
  }
  FinishImportedSource(m_handOvers.database ? m_handOvers.database() : nullptr, source, m_session.deleteSources);

  updateTransferMaximum();
  if (m_pages) {
    // Receives null when the photo was printed and removed above.
    m_pages->refreshAfterImport(photo);
  }
}

// Returns true for a file imported earlier as well as for a new one, so true does not mean that a
// photo was added. The picture is prepared, numbered, noted as started, moved to its final name,
// journaled and only then marked as imported.
bool ImportedPhotoActions::importWatchedFile(const QString& path) {
  const TClientConfig& config = ClientConfig();
  LocalRecordDatabase* database = m_handOvers.database ? m_handOvers.database() : nullptr;
  const LocalRecordDatabase::SourceFile source = LocalRecordDatabase::SourceFile::of(path);
  if (database != nullptr && database->wasImported(source)) {
    return true; // imported before: not a new photo
  }
  // An import a crash cut short keeps the name it was given: its photo may be stored already.
  const std::optional<LocalRecordDatabase::PendingImport> pending =
      database != nullptr ? database->pendingImport(source) : std::nullopt;
  if (pending && m_handOvers.journalListsPhoto && m_handOvers.journalListsPhoto(pending->photoPath)) {
    // Journaled with its work before the crash: the recovery brings it back.
    FinishImportedSource(database, path, false);
    return true;
  }
  // A resumed import goes back to the folder it began in, even when the date or folder number has
  // changed since.
  m_session.currentFolder = pending ? pending->folder
                                    : BatchFolderName(m_session.prefix(), QDate::currentDate(), UserInfoSnapshot().FolderId);
  const QString folderPath = PhotoStoreFolder() + m_session.currentFolder;

  PhotoImportStep::Options options;
  options.folderPath = folderPath;
  // Without pages the size is invalid, and the thumbnail gets the fixed scale of 0.2.
  options.cellSize = m_pages ? m_pages->cellSize() : QSize();
  options.mode = PhotoImportStep::StoreMode::CopyUnchanged;
  // Preparing comes before numbering, so an unreadable picture uses up no number.
  const auto prepared = PhotoImportStep::prepare(path, options);
  if (!prepared) {
    log(ImportText::kImportFailed + path, false, prepared.error());
    return false;
  }
  PhotoImportStep::Numbered numbered;
  if (pending) {
    // Reusing the names makes commit replace whatever the interrupted run stored, so the source
    // does not end up as two photos.
    numbered = {pending->fileId, pending->photoPath, pending->thumbPath};
  } else {
    const QString extension = prepared->sourceExtension;
    numbered = PhotoImportStep::takeNumber(folderPath, m_session.prefix(), extension, extension);
    // The number is taken; keep it taken should the station stop before the next save.
    SaveAccount();
    // Written before the files get their final names. After a crash during commit, the next pass
    // can then find the names already given to this source.
    if (database != nullptr) {
      database->recordImportStarted(
          source, {numbered.photoPath, numbered.thumbPath, m_session.currentFolder, numbered.fileId});
    }
  }
  if (auto committed = PhotoImportStep::commit(*prepared, numbered.photoPath, numbered.thumbPath); !committed) {
    log(ImportText::kImportFailed + path, false, committed.error());
    return false;
  }

  // Filled in and processed while still private to this function, so workers reading the list
  // under the lock never see it half built.
  auto record = std::make_unique<PhotoRecord>();
  record->FileName = numbered.photoPath;
  record->Folder = m_session.currentFolder;
  record->SourceName = path;
  record->FileCreateTime = prepared->createTime;
  record->ID = static_cast<qint32>(numbered.fileId);
  record->Tag = m_pages ? m_pages->currentGroup() : 0;
  record->Copies = 1;
  record->ColorIndex = -1;
  record->Paper = config.PrintPage;
  record->ThumbName = numbered.thumbPath;
  record->Scale = prepared->scale;
  applyTurnAndFrame(*record);

  PhotoRecord* photo = nullptr;
  {
    const JournalHandOver handOver(m_handOvers);
    autoPrint(*record, true, true);
    m_uploads.announce(*record, false);
    m_uploads.queueAfterImport(*record, ImportText::kOfflineWatched);
    // The journal call below needs the list's pointer, since record is null after this move.
    photo = appendToList(std::move(record));
    if (m_handOvers.journalRecordPhoto) {
      m_handOvers.journalRecordPhoto(*photo);
    }
  }
  // Only now, with the photo and its work on disk, is the source done with.
  FinishImportedSource(database, path, false);
  updateTransferMaximum();
  if (m_pages) {
    m_pages->refreshAfterWatchedImport(*photo);
  }

  setStatus(StatusPanel::Folder, StatusTexts::folder(m_session.currentFolder));
  setStatus(StatusPanel::PhotoCount, StatusTexts::photoCount(PhotoList().size()));
  log(ImportText::kWatchedPhotoImported + fileNameOf(photo->FileName));
  if (m_log.save) {
    m_log.save();
  }
  if (m_window.repaint) {
    m_window.repaint();
  }
  return true;
}

void ImportedPhotoActions::markPrintedFromLocalRows(PhotoRecord& restored) const {
  // The journal's printed marker is only as new as the state writer's last save: a photo
  // printed just before a crash comes back unmarked. The local print rows are the record of
  // what was printed, so a print row of today marks it.
  const LocalRecordDatabase* database = m_handOvers.database ? m_handOvers.database() : nullptr;
  // The marker is only ever raised here: a photo restored as printed is not looked up, and so
  // cannot lose its mark.
  if (database != nullptr && !restored.Printered) {
    restored.Printered = database->printedToday({restored.FileName}).contains(restored.FileName);
  }
}

void ImportedPhotoActions::settlePendingImport(const PhotoRecord& restored) const {
  // A photo journaled in the moment before a crash may have its source still marked as being
  // imported; it is back now, so its source is done with and never imported a second time.
  LocalRecordDatabase* database = m_handOvers.database ? m_handOvers.database() : nullptr;
  if (database == nullptr || restored.SourceName.isEmpty()) {
    return;
  }
  const auto source = LocalRecordDatabase::SourceFile::of(restored.SourceName);
  // The stored path must match too. A pending import of the same source under another name belongs
  // to a different photo and has to stay pending.
  if (const auto pending = database->pendingImport(source); pending && pending->photoPath == restored.FileName) {
    database->recordImported(source);
  }
}

// Restoring repeats neither printing nor uploads, and writes no journal entry; it rebuilds the
// list, the batch counts and the display.
void ImportedPhotoActions::onRecoverItem(const MessagePayload& payload) {
  PhotoRecord* sent = payload.record<PhotoRecord>();
  if (!sent) {
    return;
  }
  if (TImportInfo* batch = ImportBatches().find(sent->Folder)) {
    ++batch->ImportCount;
    // The photo is back in the list, so it counts among the batch's live photos.
    ++batch->LiveCount;
    // Keeps the trailing slash: "/store/A/7.jpg" gives "/store/A/".
    batch->ImportPath = sent->FileName.left(sent->FileName.lastIndexOf(u'/') + 1);
  }
  // Both corrections read or change the sent record, so they must come before its contents are
  // moved into the list.
  markPrintedFromLocalRows(*sent);
  settlePendingImport(*sent);
  PhotoRecord* photo = appendToList(std::move(*sent));
  const int count = PhotoList().size();
  if (m_window.pbOfflineData) {
    // QProgressBar ignores a value above its maximum, so the count is capped: 25 photos with a
    // maximum of 20 show as 20 and the bar still fills.
    m_window.pbOfflineData->setValue(std::min(count, m_window.pbOfflineData->maximum()));
  }
  setStatus(StatusPanel::Folder, StatusTexts::folder(photo->Folder));
  setStatus(StatusPanel::PhotoCount, StatusTexts::photoCount(count));
  if (m_pages) {
    m_pages->refreshAfterRestore(*photo);
  }
}
