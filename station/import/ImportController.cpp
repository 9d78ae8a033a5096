/*
 * Decides when import batches run and carries each one from start to end on the UI thread. Drive
 * arrivals, the import button and the timer lead to startBatch(), which copies the configuration
 * into the worker's settings and launches a thread. The worker's reports come back through the
 * port to handleMessage(), and the last one reaches onBatchFinished(). While m_batchRunning is
 * set, new batch requests are stored, and startNextQueued() takes them up when a batch has ended.
 */
#include "import/ImportController.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "DriveQueries.h"
#include "FolderListing.h"
#include "import/IPageRefresh.h"
#include "ImportInfo.h"
#include "import/ImportTexts.h"
#include "import/ImportedPhotoActions.h"
#include "MessagePort.h"
#include "MountMonitor.h"
#include "OperationLog.h"
#include "PhotoStoreNames.h"
#include "ProgramFolder.h"
#include "StopWorker.h"
#include "import/TImportPhotoThread.h"
#include "UserInfo.h"
#include "import/WatchedFolderImport.h"

#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>

namespace {


void enable(QPushButton* button, bool enabled) {
  if (button) {
    button->setEnabled(enabled);
  }
}

} // namespace

ImportController::ImportController(ImportWindow window, IPageRefresh* pages, ImportHandOvers handOvers,
                                   ImportLogging log, Options options, QObject* parent)
    : QObject(parent), m_window(std::move(window)), m_pages(pages), m_handOvers(std::move(handOvers)),
      m_log(std::move(log)), m_options(std::move(options)), m_prompt(m_options.askPhotographer) {
  if (!m_log.add) {
    m_log.add = [](const QString& action, const QString& nodes, bool success) { AddLog(action, nodes, success ? 1 : 0); };
  }
  if (!m_log.save) {
    m_log.save = [] { RequestLogSave(); };
  }
  m_session.namePrefix = m_window.namePrefix;
  if (!m_options.askPhotographer) {
    QWidget* dialogParent = m_window.dialogParent;
    m_prompt = PhotographerPrompt([dialogParent] { return PhotographerPrompt::askWithDialog(dialogParent); });
  }
  // Must exist before m_actions, which is given a reference to it. The declaration order also
  // destroys m_actions first.
  m_uploads = std::make_unique<PhotoUploadRules>(m_handOvers, m_log);
  m_actions = std::make_unique<ImportedPhotoActions>(m_session, m_window, m_pages, m_handOvers, m_log, m_prompt,
                                                     *m_uploads);
  m_port = new MessagePort(
      [this](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
        handleMessage(message, wParam, payload);
      },
      this);
  m_watched = new WatchedFolderImport([this](const QString& path) { return m_actions->importWatchedFile(path); },
                                      m_options.settleMs, this);
  if (m_window.btnImport) {
    connect(m_window.btnImport, &QPushButton::clicked, this, &ImportController::onImportButton);
  }
}

// Runs while the members are still alive, because reports handled during the stop reach m_actions
// and m_prompt. After an earlier shutdown() it finds no worker left.
ImportController::~ImportController() { shutdown(); }

MessageTarget& ImportController::port() { return *m_port; }

TImportPhotoThread* ImportController::runningWorker() const { return m_worker.data(); }

void ImportController::setPages(IPageRefresh* pages) {
  m_pages = pages;
  m_actions->setPages(pages);
}

void ImportController::shutdown() {
  // The worker's last reports are still handled while it stops; no batch may follow them.
  m_ending = true;
  m_watched->stop();
  if (TImportPhotoThread* worker = m_worker.data()) {
    StopWorker(*worker, m_port, [worker] { worker->requestEnd(); }, nullptr);
    // Read again from the QPointer rather than from worker: if the object was deleted during the
    // stop, this is null and delete does nothing.
    delete m_worker.data();
  }
}

void ImportController::setStatus(StatusPanel panel, const QString& text) const {
  if (m_window.setStatus) {
    m_window.setStatus(panel, text);
  }
}

void ImportController::log(const QString& action) const {
  if (m_log.add) {
    m_log.add(action, kLogSucceeded, true);
  }
}

// Busy lasts longer than m_batchRunning: it stays set from one batch to the next and is cleared
// when nothing follows.
void ImportController::setImportBusy(bool busy) {
  m_importBusy = busy;
  if (m_window.importBusyChanged) {
    m_window.importBusyChanged(busy);
  }
}

void ImportController::watchDrives(MountMonitor& monitor) {
  connect(&monitor, &MountMonitor::arrived, this, &ImportController::onDriveArrived);
  connect(&monitor, &MountMonitor::removed, this, &ImportController::onDriveRemoved);
}

// Callers make sure no batch is running, since m_batchFolder, m_batchRoots and m_worker are
// overwritten here. For a drive, importPath is the volume label.
void ImportController::startBatch(ImportBatchSettings::Mode mode, const QStringList& paths, const QString& importPath,
                                  bool drive) {
  const TClientConfig& config = ClientConfig();
  const TUserInfo account = UserInfoSnapshot();
  setImportBusy(true);
  m_session.currentFolder = BatchFolderName(m_session.prefix(), QDate::currentDate(), account.FolderId);
  setStatus(StatusPanel::Import, drive ? StatusTexts::importing() : StatusTexts::manualImporting());
  ImportBatches().add(m_session.currentFolder, importPath);

  ImportBatchSettings settings;
  settings.mode = mode;
  settings.paths = paths;
  settings.batchFolder = m_session.currentFolder;
  settings.storeFolder = PhotoStoreFolder();
  settings.namePrefix = m_session.prefix();
  settings.cellSize = m_pages ? m_pages->cellSize() : QSize();
  settings.paper = config.PrintPage;
  settings.lockedScan = config.LockedScan;
  settings.scanFolder = config.ScanFolder;
  settings.deleteSource = config.DeleteUSBFile;
  // The session keeps the value the worker was given, so a change of DeleteUSBFile during the
  // batch does not make the two disagree.
  m_session.deleteSources = settings.deleteSource;
  settings.journalListsPhoto = m_handOvers.journalListsPhoto;
  settings.dataFolder = ProgramFolder() + QStringLiteral("data");
  settings.mid = account.mid;
  settings.pacingMs = m_options.pacingMs;
  settings.parallelism = m_options.parallelism;
  settings.log = m_log.add;

  // Set before the thread starts, so its first report already finds the batch described. Roots are
  // kept for drives only; an empty list tells onBatchFinished() that the sources were chosen files
  // or the watched folder.
  m_batchRunning = true;
  m_batchFolder = m_session.currentFolder;
  m_batchRoots = mode == ImportBatchSettings::Mode::Scan ? paths : QStringList();
  auto* worker = new TImportPhotoThread(std::move(settings), *m_port);
  m_worker = worker;
  worker->start();
}

void ImportController::onDriveArrived(const QString& mountPoint, const QString& label) {
  if (!ClientConfig().AutoScan) {
    return;
  }
  if (m_batchRunning) {
    setImportBusy(true);
    // Replaces the list: with /media/a waiting, the arrival of /media/b leaves only /media/b.
    m_pendingDrives = {mountPoint};
    return;
  }
  startBatch(ImportBatchSettings::Mode::Scan, {mountPoint}, label, true);
  log(ImportText::kDriveFound.arg(mountPoint));
}

void ImportController::onDriveRemoved(const QString& mountPoint) {
  // A card taken out before its turn has nothing left to import.
  m_pendingDrives.removeAll(mountPoint);
}

QStringList ImportController::chooseFiles() const {
  if (m_options.chooseFiles) {
    return m_options.chooseFiles(m_window.dialogParent);
  }
  return QFileDialog::getOpenFileNames(m_window.dialogParent, QString(), QString(), ImportText::kImportFilter);
}

void ImportController::onImportButton() {
  const TClientConfig& config = ClientConfig();
  QStringList files;
  QString importPath;
  // In mode 2 with MonitorFolder set, the button takes the watched folder's photos without asking.
  // Otherwise the first chosen file's folder stands for the whole choice; a cancelled dialog gives
  // an empty list and nothing starts.
  if (config.MonitorMode == 2 && config.MonitorFolder) {
    files = WatchedFolderImport::photosInWatchedFolder();
    importPath = config.MonitorPath;
  } else {
    files = chooseFiles();
    if (!files.isEmpty()) {
      importPath = QFileInfo(files.first()).absolutePath();
    }
  }
  if (!files.isEmpty()) {
    importFiles(files, importPath);
  }
}

void ImportController::importFiles(const QStringList& files, const QString& importPath) {
  if (files.isEmpty()) {
    return;
  }
  if (m_batchRunning) {
    m_queued.append({files, importPath, false});
    return;
  }
  startManualBatch(files, importPath);
}

// The import and search buttons are off only while the batch is being started; they come back
// although the worker still runs, and a new choice is then queued. btnSelectAll stays off until
// onBatchFinished() finds nothing more to start.
void ImportController::startManualBatch(const QStringList& files, const QString& importPath) {
  enable(m_window.btnSelectAll, false);
  enable(m_window.btnImport, false);
  enable(m_window.btnSearch, false);
  if (m_pages) {
    m_pages->showAllPhotos();
  }
  startBatch(ImportBatchSettings::Mode::Files, files, importPath, false);
  enable(m_window.btnPrintCurrentPage, true);
  enable(m_window.btnImport, true);
  enable(m_window.btnSearch, true);
}

void ImportController::onTimedImport() {
  const TClientConfig& config = ClientConfig();
  if (config.MonitorMode != 1) {
    return;
  }
  if (m_batchRunning) {
    // One timed import waiting is enough: it lists the folder when its turn comes.
    const bool waiting = std::any_of(m_queued.cbegin(), m_queued.cend(), [](const Queued& q) { return q.timed; });
    if (!waiting) {
      // Stored without files: with three timer calls during one batch, the first adds this entry
      // and the other two find it waiting.
      m_queued.append({{}, config.MonitorPath, true});
    }
    return;
  }
  const QStringList files = WatchedFolderImport::photosInWatchedFolder();
  if (!files.isEmpty()) {
    startManualBatch(files, config.MonitorPath);
  }
}

void ImportController::applyMonitorSettings() { m_watched->apply(); }

void ImportController::handleMessage(WindowMessage message, qint64 wParam, const MessagePayload& payload) {
  switch (message) {
  case WindowMessage::WM_PHOTO_IMPORTED: m_actions->onPhotoImported(payload); break;
  case WindowMessage::WM_IMPORT_FINISHED: onBatchFinished(static_cast<int>(wParam)); break;
  case WindowMessage::WM_RECOVER_ITEM: m_actions->onRecoverItem(payload); break;
  default: break;
  }
}

// Ends a batch in a fixed order: prompt settled, folder number raised and saved, running state
// cleared, results reported, next batch started. If the batch record is not found, the imported
// count is given as 0.
void ImportController::onBatchFinished(int failed) {
  const QString folder = m_batchFolder;
  const TClientConfig& config = ClientConfig();
  TImportInfo* batch = ImportBatches().find(folder);
  if (batch) {
    m_prompt.settle(*batch, false);
  }

  m_lastBatchEnd = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
  // Only a drive can be removed; chosen files and the watched folder just end.
  if (!m_batchRoots.isEmpty()) {
    if (m_window.startImportBlink) {
      m_window.startImportBlink();
    }
  } else {
    setStatus(StatusPanel::Import, StatusTexts::importFinished());
  }
  // Each finished batch uses up its number, even with no photo imported: after FolderId 12 the
  // next startBatch() reads 13. The raised number is saved before that start.
  EditUserInfo([](TUserInfo& user) { ++user.FolderId; });
  SaveAccount();
  SaveConfig();

  // A drive put in again while its own batch ran would be waiting here; it is dropped so that it
  // is not scanned a second time.
  for (const QString& root : std::as_const(m_batchRoots)) {
    m_pendingDrives.removeAll(root);
  }
  m_batchRunning = false;
  m_batchRoots.clear();

  // The finished batch is reported before the next one starts and takes CurrentFolder.
  setStatus(StatusPanel::Folder, StatusTexts::folder(folder));
  setStatus(StatusPanel::PhotoCount, StatusTexts::photoCount(batch ? batch->ImportCount : 0));
  if (config.PrintShootReceipt && m_handOvers.printShootReceipt) {
    m_handOvers.printShootReceipt(folder);
  }
  if ((config.MonitorMode == 1 || config.MonitorMode == 2) && m_handOvers.receiptMode &&
      m_handOvers.receiptMode() == 1 && m_handOvers.printMergedDownloadReceipt) {
    m_handOvers.printMergedDownloadReceipt();
  }
  if (failed > 0) {
    // Told once, at the end: the log holds each file's reason.
    const int imported = batch ? batch->ImportCount : 0;
    if (m_log.add) {
      m_log.add(ImportText::kBatchFinished + folder, kLogFailed + ImportText::batchCounts(imported, failed), false);
    }
    if (m_window.tellOperator && !m_ending) {
      m_window.tellOperator(ImportText::batchWithFailures(imported, failed));
    }
  } else {
    log(ImportText::kBatchFinished + folder);
  }
  if (m_log.save) {
    m_log.save();
  }

  // The first test keeps startNextQueued() from running during shutdown(). If a batch did start,
  // busy stays set and btnSelectAll stays off, as that batch will end here too.
  if (m_ending || !startNextQueued()) {
    setImportBusy(false);
    enable(m_window.btnSelectAll, true);
  }
}

// Starts at most one batch and returns whether it did. Waiting drives come before queued files.
bool ImportController::startNextQueued() {
  if (!m_pendingDrives.isEmpty()) {
    const QString root = m_pendingDrives.takeFirst();
    startBatch(ImportBatchSettings::Mode::Scan, {root}, GetVolumeLabel(root, m_options.mountPaths), true);
    return true;
  }
  // An entry that yields no files is dropped and the next is tried, so an empty folder does not
  // hold up the choices behind it.
  while (!m_queued.isEmpty()) {
    const Queued next = m_queued.takeFirst();
    const bool listWatched = next.timed && ClientConfig().MonitorMode == 1;
    // A timed entry lists the folder now, so it picks up files added since it was queued. If the
    // mode is no longer 1, it gets an empty list and is dropped.
    const QStringList files = listWatched ? WatchedFolderImport::photosInWatchedFolder() : next.timed ? QStringList() : next.files;
    if (!files.isEmpty()) {
      startManualBatch(files, next.importPath);
      return true;
    }
  }
  return false;
}
