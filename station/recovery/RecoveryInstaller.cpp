/*
 * Builds the journal, the state writer and the recovery, and ties them to the window. Work added
 * by the upload, print and import code reaches the journal through callbacks, and messages about
 * finished transfers and sent records are passed on to it. Recovery runs the other way and puts
 * journaled work back into those queues. What has to happen at a certain moment is registered as a
 * numbered step of the window's create, show and destroy sequences, so that the journal is loaded
 * before it is used and closed after its users have ended.
 */
#include "recovery/RecoveryInstaller.h"

#include "ImportInfo.h"
#include "MessagePayload.h"
#include "MessagePort.h"
#include "OperationLog.h"
#include "PhotoList.h"
#include "PrintTask.h"
#include "ProgramFolder.h"
#include "TOfflineData.h"
#include "TTransThread.h"
#include "TUpdateRealTime.h"
#include "TUploadFileRecord.h"
#include "TUploadPrint.h"
#include "UploadTask.h"
#include "import/ImportController.h"
#include "pages/PagesHooks.h"
#include "pages/ThumbnailPages.h"
#include "printflow/PrintFlow.h"
#include "recovery/RecoveryController.h"
#include "recovery/StationJournal.h"
#include "shell/IPrompter.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageRouter.h"
#include "shell/TfrmMain.h"
#include "upload/UploadWorkers.h"

#include <QFileInfo>
#include <QThread>

namespace {

const QString kContinueQuestion = QStringLiteral("存在未完成的任务，是否继续上传和打印？");

// A copy of the photo list for the state writer. The list belongs to the UI thread, so a
// writer on its own thread has the copy made there and waits for it.
QList<PhotoRecord> photoSnapshot(TfrmMain& window) {
  // Copies the records themselves, not the pointers to them, so the result can be read on another
  // thread while the UI thread goes on changing the list.
  const auto copy = [] {
    QList<PhotoRecord> photos;
    photos.reserve(PhotoList().size());
    for (const auto& record : PhotoList()) {
      photos.append(*record);
    }
    return photos;
  };
  // On the window's own thread the copy has to be made directly: a blocking queued call to the
  // same thread would wait for itself forever.
  if (QThread::currentThread() == window.thread()) {
    return copy();
  }
  QList<PhotoRecord> photos;
  // Capturing the locals by reference works because the call returns only after the lambda has
  // run. The window's thread must be handling events meanwhile: if it waited for the caller
  // without doing so, both would hang.
  QMetaObject::invokeMethod(&window, [&photos, &copy] { photos = copy(); }, Qt::BlockingQueuedConnection);
  return photos;
}

std::unique_ptr<TUpdateRealTime> makeStateWriter(TfrmMain& window, StationJournal& journal,
                                                 const RecoveryOptions& options) {
  TUpdateRealTime::Dependencies writer;
  writer.journal = &journal.data();
  writer.photoSnapshot = [&window] { return photoSnapshot(window); };
  // The lambdas hold the shared pointer by value, which keeps the store alive as long as the
  // writer has them. Without a store both functions stay empty.
  if (const std::shared_ptr<TOfflineData> store = window.offline().store) {
    writer.refreshOfflineStore = [store](const QList<PhotoRecord>& photos) { store->RefreshFileTransfers(photos); };
    // Only a store that changed is written, so an online day leaves no data.xml behind.
    writer.saveOfflineStore = [store] { store->SaveIfChanged(); };
  }
  writer.beforeSave = options.beforeSave;
  return std::make_unique<TUpdateRealTime>(std::move(writer));
}

RecoveryController::Hooks recoveryHooks(TfrmMain& window) {
  RecoveryController::Hooks hooks;
  hooks.ask = [&window] { return window.prompter().question(MainText::kHintCaption, kContinueQuestion); };
  hooks.resumeAfterLogin = [&window] {
    // Set before the login is sent, so that the flag is already there when the reply is handled.
    window.state().resumeAfterLogin = true;
    if (window.hooks().network.sendAutoLogin) {
      window.hooks().network.sendAutoLogin();
    }
  };
  // Called on the recovery's thread: each worker's add takes its own lock, and nothing put
  // back is journaled again (it is still in the journal).
  hooks.targets = [&window] {
    // RecoveryController::start() calls this lambda itself on the UI thread, so the workers are
    // looked up there; only the functions filled in below run on the recovery's thread.
    TRecoverDate::Targets targets;
    UploadWorkers& upload = window.upload();
    PrintFlow& printFlow = window.printFlow();
    targets.addTransferTask = [&upload](const UploadTask& task) { upload.transfers().AddTransTask(task, false); };
    targets.addPrintJob = [&printFlow](std::unique_ptr<PrintTask> job) {
      // Queued before the wake, so that the job is already there when the print flow looks for it.
      printFlow.queue().AddTask(std::move(job), false);
      printFlow.wake();
    };
    targets.addPrintRecord = [&upload](const QString& record) { upload.printRecords().Add(record, false); };
    targets.addUploadRecord = [&upload](const QString& record, const QString& localPath) {
      upload.uploadRecords().Add(record, localPath, true, false);
    };
    // The window target is left unset here; start() fills in the recovery's port.
    return targets;
  };
  return hooks;
}

void journalTheWorkers(TfrmMain& window, StationJournal& journal) {
  UploadWorkers& upload = window.upload();
  upload.transfers().setOnAdd([&journal](const UploadTask& task, bool add) { journal.transferAdded(task, add); });
  upload.printRecords().setOnAdd(
      [&journal](const QString& record, bool add) { journal.printRecordAdded(record, add); });
  upload.uploadRecords().setOnAdd(
      [&journal](const QString& record, bool add) { journal.uploadRecordAdded(record, add); });
  window.printFlow().setJournal(&journal);

  ImportHandOvers& handOvers = window.import().handOvers();
  handOvers.journalRecordPhoto = [&journal](const PhotoRecord& photo) { journal.photoImported(photo); };
  handOvers.journalRemovePhoto = [&journal](const PhotoRecord& photo) { journal.photoRemoved(photo); };
  handOvers.beginJournalHandOver = [&journal] { journal.beginHandOver(); };
  handOvers.endJournalHandOver = [&journal] { journal.endHandOver(); };
  handOvers.journalListsPhoto = [&journal](const QString& photoPath) { return journal.listsPhoto(photoPath); };

  MessageRouter& messages = window.messages();
  messages.route(WindowMessage::WM_FTP_TASK, [&journal](qint64 wParam, const MessagePayload& payload) {
    // Only a message with wParam 1 that really carries an UploadTask marks the transfer done. With
    // any other value, such as 0, the journal is not told and the task stays pending there.
    if (const UploadTask* task = payload.record<const UploadTask>(); wParam == 1 && task != nullptr) {
      journal.transferDone(*task);
    }
  });
  messages.route(WindowMessage::WM_PRINT_RECORD_SENT,
                 [&journal](qint64, const MessagePayload& payload) { journal.printRecordSent(payload.text()); });
  messages.route(WindowMessage::WM_UPLOAD_RECORD_SENT,
                 [&journal](qint64, const MessagePayload& payload) { journal.uploadRecordSent(payload.text()); });
}

} // namespace

RecoveryArea* InstallRecovery(TfrmMain& window, RecoveryOptions options) {
  const QString path =
      options.journalPath.isEmpty() ? ProgramFolder() + QStringLiteral("RealTime.xml") : options.journalPath;
  // The journal lives on the heap, so the references and pointers to it taken below stay valid
  // when its unique_ptr is moved into the area.
  auto journal = std::make_unique<StationJournal>(path, ProgramFolder());
  auto stateWriter = makeStateWriter(window, *journal, options);
  MessagePort* recoveryPort = window.createPort();
  auto recovery = std::make_unique<RecoveryController>(*journal, recoveryPort, recoveryHooks(window));
  // The window is the parent and deletes the area; the pointer returned to the caller does not own
  // it.
  auto* area = new RecoveryArea(std::move(journal), std::move(stateWriter), std::move(recovery),
                                std::move(options.uploadLog), &window);
  StationJournal& stationJournal = area->journal();
  journalTheWorkers(window, stationJournal);

  TUpdateRealTime& writer = area->stateWriter();
  window.pages().hooks().notifyStateWriter = [&writer] { writer.NotifyStateWriter(); };

  ShellHooks& hooks = window.hooks();
  hooks.replies.tellJournalOnline = [&stationJournal] { stationJournal.loginSucceeded(); };
  hooks.replies.pendingUploadCount = [&stationJournal] { return stationJournal.data().transferTaskCount(); };
  // A repeated call is harmless: start() returns at once when a run has already been made, so
  // nothing is queued twice.
  hooks.replies.startRecovery = [area] { area->recovery().start(); };
  hooks.messages.photosToRestore = [&stationJournal] { return stationJournal.data().photoCount(); };
  hooks.messages.addRecoveryBatch = [](int photos) {
    // With 12 restored photos this adds one batch with both texts empty and an ImportCount of 12;
    // when add() gives no batch, the count is dropped.
    if (TImportInfo* batch = ImportBatches().add(QString(), QString())) {
      batch->ImportCount = photos;
    }
  };
  hooks.uploadLogHourly = [area] { (void)area->logUploader().start(); };

  window.createSteps().add(19, QStringLiteral("real-time journal and state writer"), [area] {
    // Loaded before the writer starts, so that the writer never works on a journal that has not
    // been read yet.
    area->journal().load();
    area->stateWriter().start();
  });
  window.showSteps().add(4, QStringLiteral("offer to continue unfinished work"),
                         [area] { area->recovery().askAtFirstShowing(); });
  window.showSteps().add(5, QStringLiteral("log loader"), [area] { area->logLoader().start(); });

  ShellSequence& destroy = window.destroySteps();
  // The window's own upload at the end must not run beside an hourly one.
  destroy.add(0, QStringLiteral("wait for the log workers"), [area] {
    area->logUploader().wait();
    area->logLoader().wait();
  });
  // Before the photo records are freed: the run is still adding to them.
  destroy.add(1, QStringLiteral("finish the recovery run"), [area] { area->recovery().stop(); });
  // Comes after the recovery run and before the journal is closed, because the writer holds a
  // pointer to the journal's data.
  destroy.add(3, QStringLiteral("stop the state writer"), [area] { area->stateWriter().stop(); });
  // Last of these steps: the recovery and the state writer, which both use the journal, have been
  // stopped by then.
  destroy.add(4, QStringLiteral("close the real-time journal"), [area] { area->journal().shutdown(); });
  return area;
}
