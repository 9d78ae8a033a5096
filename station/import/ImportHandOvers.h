#pragma once

#include <QString>

#include <functional>

struct PhotoRecord;
struct UploadTask;
class LocalRecordDatabase;

// Where an imported photo goes next, filled by the subsystems that take it over: the print
// flow, the upload-record queue, the FTP transfer queue, the offline store, the journal and
// the receipts. A hand-over left empty means its subsystem is not part of this build; the
// import then leaves that step out (an empty print hand-over means no automatic printing).
// Called on the UI thread.
struct ImportHandOvers {
  // Print flow (automatic printing and receipts)
  std::function<void(int mode)> setReceiptMode;
  std::function<void(PhotoRecord& photo)> enqueuePhoto;           // queue the photo's print job
  std::function<void(PhotoRecord& photo)> addToBill;              // receivable bill of its batch, no package
  std::function<void(PhotoRecord& photo, bool emptyFirst)> addToDownloadReceipt;
  std::function<void()> wakePrintThread;
  std::function<int()> receiptMode;                               // ReceiptMode, 1 or 2
  std::function<void(const QString& batchFolder)> printShootReceipt;
  std::function<void()> printMergedDownloadReceipt;

  // Upload records (TUploadFileRecord "add": the record and the local folder for the QR code)
  std::function<void(const QString& recordText, const QString& localFolder)> queueUploadRecord;
  // FTP transfer thread: the queue takes the task
  std::function<void(const UploadTask& task)> queueUpload;
  std::function<int()> uploadQueueLength;

  // Offline store
  std::function<void(const QString& recordText)> addOfflineUploadRecord;
  std::function<void(const UploadTask& task)> addOfflineUploadFile;

  // Real-time journal
  std::function<void(const PhotoRecord& photo)> journalRecordPhoto;
  std::function<void(const PhotoRecord& photo)> journalRemovePhoto;
  // Brackets a photo's hand-over so that the journal saves the photo and its work once, at
  // the end; both set or neither.
  std::function<void()> beginJournalHandOver;
  std::function<void()> endJournalHandOver;
  // Whether the journal lists a photo stored under this name (now or as read at start).
  std::function<bool(const QString& photoPath)> journalListsPhoto;
  // The local record database (source files imported before); null or empty: not known.
  std::function<LocalRecordDatabase*()> database;
};
