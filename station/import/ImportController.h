#pragma once

#include "import/ImportBatchSettings.h"
#include "import/ImportHandOvers.h"
#include "import/ImportSession.h"
#include "import/ImportWindow.h"
#include "MessagePayload.h"
#include "MountPaths.h"
#include "import/PhotoUploadRules.h"
#include "import/PhotographerPrompt.h"
#include "WindowMessage.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class IPageRefresh;
class ImportedPhotoActions;
class MessagePort;
class MessageTarget;
class MountMonitor;
class TImportPhotoThread;
class WatchedFolderImport;

// Photo import on the window side: starts and ends import batches, and takes photos from
// removable drives, the import button, the timed import and the watched folder.
//
// Two imports never number photos at the same time. One batch runs at a time; what asks for
// a batch while one runs waits its turn: a drive in PendingDrives (only the newest waiting
// drive is kept), a timed import or a choice of files in a queue behind it. The watched
// folder imports single files on the UI thread; they take their numbers atomically, so they
// never collide with the worker's.
//
// UI thread; owned by the main window, which hands it the window's controls, the pages and
// the hand-overs of the other subsystems. Reports of the import worker reach it through its
// own message port.
class ImportController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ImportController)

public:
  struct Options {
    int pacingMs = 50;         // pause after each photo of a batch
    int parallelism = 2;       // photos a batch prepares at once
    int settleMs = 2000;       // watched folder: a file left alone this long is complete
    MountPaths mountPaths;     // where volume labels are read
    std::function<QStringList(QWidget* parent)> chooseFiles; // default: the import file dialog
    PhotographerPrompt::Ask askPhotographer;                 // default: TfrmPhotographerName
  };

  // pages may be null while the thumbnail pages are not part of the build; an empty log
  // means the operation log (AddLog, SaveLog).
  ImportController(ImportWindow window, IPageRefresh* pages, ImportHandOvers handOvers, ImportLogging log,
                   Options options, QObject* parent = nullptr);
  ~ImportController() override;

  // Drives: connects MountMonitor::arrived and removed.
  void watchDrives(MountMonitor& monitor);
  void onDriveArrived(const QString& mountPoint, const QString& label);
  void onDriveRemoved(const QString& mountPoint);
  // btnImport and the key B.
  void onImportButton();
  // tmrMonitor (MonitorMode 1; the window runs the timer).
  void onTimedImport();
  // The watched folder per the configuration; at start and after the settings dialog.
  void applyMonitorSettings();

  // WM_PHOTO_IMPORTED, WM_IMPORT_FINISHED and WM_RECOVER_ITEM; others are ignored.
  void handleMessage(WindowMessage message, qint64 wParam, const MessagePayload& payload);
  // The port the import worker reports through.
  [[nodiscard]] MessageTarget& port();
  // Ends a running batch and waits for its worker, and stops watching the folder; at window
  // destruction, before the photo list goes.
  void shutdown();

  [[nodiscard]] bool importBusy() const { return m_importBusy; }
  [[nodiscard]] bool batchRunning() const { return m_batchRunning; }
  [[nodiscard]] QStringList pendingDrives() const { return m_pendingDrives; }
  [[nodiscard]] const QString& currentFolder() const { return m_session.currentFolder; }
  [[nodiscard]] QString namePrefix() const { return m_session.prefix(); }
  // End of the latest batch, "yyyyMMddHHmmss".
  [[nodiscard]] const QString& lastBatchEnd() const { return m_lastBatchEnd; }
  [[nodiscard]] PhotoUploadRules& uploadRules() { return *m_uploads; }
  // The subsystems that take imported photos over fill these when they are installed.
  [[nodiscard]] ImportHandOvers& handOvers() { return m_handOvers; }
  // Replaces the import file dialog (tests, and windows that bring their own).
  void setFileChooser(std::function<QStringList(QWidget* parent)> chooseFiles) {
    m_options.chooseFiles = std::move(chooseFiles);
  }
  // The thumbnail pages, once installed; null leaves the page steps out.
  void setPages(IPageRefresh* pages);
  [[nodiscard]] WatchedFolderImport& watchedFolder() { return *m_watched; }
  [[nodiscard]] TImportPhotoThread* runningWorker() const;

  // Imports the files (the import button's second half): as a batch now, or after the
  // running one.
  void importFiles(const QStringList& files, const QString& importPath);

private:
  struct Queued {
    QStringList files;  // chosen files; empty for a timed import, which lists the folder when its turn comes
    QString importPath;
    bool timed = false;
  };

  void startBatch(ImportBatchSettings::Mode mode, const QStringList& paths, const QString& importPath, bool drive);
  void startManualBatch(const QStringList& files, const QString& importPath);
  bool startNextQueued();
  void onBatchFinished(int failed);
  void setImportBusy(bool busy);
  void setStatus(StatusPanel panel, const QString& text) const;
  void log(const QString& action) const;
  [[nodiscard]] QStringList chooseFiles() const;

  ImportWindow m_window;
  IPageRefresh* m_pages;
  ImportHandOvers m_handOvers;
  ImportLogging m_log;
  Options m_options;
  ImportSession m_session;
  PhotographerPrompt m_prompt;
  std::unique_ptr<PhotoUploadRules> m_uploads;
  std::unique_ptr<ImportedPhotoActions> m_actions;
  MessagePort* m_port = nullptr;
  WatchedFolderImport* m_watched = nullptr;
  bool m_ending = false; // shutdown() began
  QPointer<TImportPhotoThread> m_worker;

  bool m_importBusy = false;
  bool m_batchRunning = false;
  QStringList m_batchRoots;    // the running batch's drive roots
  // The running batch's folder. CurrentFolder may move on meanwhile (a watched-folder photo
  // of another day's folder), and the batch's end belongs to the folder it filled.
  QString m_batchFolder;
  QString m_lastBatchEnd;
  QStringList m_pendingDrives; // PendingDrives
  QList<Queued> m_queued;
};
