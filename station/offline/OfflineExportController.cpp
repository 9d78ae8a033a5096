/*
 * Starts a copy of the offline store to a removable drive and can stop it again. sendOffline saves
 * the store, builds a plan from it, resets the progress display and hands the plan to a worker
 * thread together with a stop flag. From then on the flag is the controller's only means of
 * influence. The flag is shared, so both sides can hold it.
 */
#include "offline/OfflineExportController.h"

#include "DriveQueries.h"
#include "MessagePort.h"
#include "OfflineExport.h"
#include "StopWorker.h"
#include "TOfflineData.h"
#include "shell/IPrompter.h"
#include "shell/MainWindowTexts.h"
#include "shell/StationStatusBar.h"
#include "shell/StatusTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QThread>

OfflineExportController::OfflineExportController(Setup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)) {
  if (!m_setup.today) {
    m_setup.today = [] { return QDate::currentDate(); };
  }
}

OfflineExportController::~OfflineExportController() { stop(); }

bool OfflineExportController::available() const { return QFileInfo(m_setup.store->storeFolder()).isDir(); }

bool OfflineExportController::running() const { return m_thread && m_thread->isRunning(); }

void OfflineExportController::sendOffline() {
  // The folder is checked again here, as it may have gone since the menu was last refreshed.
  if (running() || !available()) {
    return;
  }
  const std::optional<QString> drive = FindRemovableDrive(m_setup.drives);
  if (!drive) {
    m_setup.prompter->information(MainText::kHintCaption, QStringLiteral("未找到移到设备或U盘!"));
    return;
  }
  // The copy carries what the store holds now, not only what its last save wrote.
  (void)m_setup.store->Save(m_setup.store->dataFile(), true, false);
  OfflineExportPlan plan;
  plan.storeFolder = m_setup.store->storeFolder();
  // cleanPath folds the double slash that a drive path ending in "/" would give.
  plan.target = QDir::cleanPath(*drive + QStringLiteral("/Ortivo/") + m_setup.today().toString(QStringLiteral("yyyyMMdd")));
  plan.items = m_setup.store->exportItems();

  m_setup.status->setPanelText(StatusPanel::Update, StatusTexts::copyingOfflineData());
  // With 5 items the maximum is 7.
  m_setup.progress->setMaximum(static_cast<int>(plan.items.size()) + 2);
  m_setup.progress->setValue(0);
  m_setup.progress->show();
  // Frees the finished thread of an earlier copy. The running() check above matters here:
  // destroying a QThread that still runs aborts the program.
  m_thread.reset();
  // A new flag for each copy, since the old one may still be true from an earlier stop().
  m_stop = std::make_shared<std::atomic<bool>>(false);
  m_thread = StartOfflineExport(std::move(plan), m_setup.port, m_stop);
}

void OfflineExportController::stop() {
  if (!m_thread) {
    return;
  }
  StopWorker(*m_thread, nullptr, [this] { m_stop->store(true); }, nullptr);
  // Released only after StopWorker has waited; a second stop() then returns at once.
  m_thread.reset();
}
