/*
 * Runs one update from a window on the UI thread. The constructor builds the widgets, fills in
 * missing callbacks and starts a timer; onTimer() then stops the station, installs and logs the
 * outcome, while showProgress() refreshes the window at each step. Success closes the window from
 * code, failure leaves that to the user, and both ways lead through closeEvent(), which starts the
 * station.
 */
#include "TfrmMain.h"

#include "ClientConfig.h"
#include "DownloadedUpdate.h"
#include "OperationLog.h"
#include "ProgramFolder.h"
#include "RoundHalfEven.h"
#include "SizeText.h"
#include "StationProcess.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace Velmark {
namespace {

const QString kLogAction = QStringLiteral("软件自动更新");

// A total of 0, as for an entry of unknown size, gives 0 instead of dividing by zero; 1 of 3 gives
// 33.
int percent(qint64 done, qint64 total) {
  return total == 0 ? 0 : int(roundHalfEven(100.0 / double(total) * double(done)));
}

} // namespace

TfrmMain::TfrmMain(UpdaterOptions options, QWidget* parent) : QWidget(parent), m_options(std::move(options)) {
  setObjectName(QStringLiteral("TfrmMain"));
  setWindowTitle(QStringLiteral("Ortivo自动更新程序"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(391, 138);

  m_pbOverallBar = new QProgressBar(this);
  m_pbOverallBar->setObjectName(QStringLiteral("pbOverallBar"));
  m_pbOverallBar->setGeometry(16, 16, 359, 22);
  m_pbSingleBar = new QProgressBar(this);
  m_pbSingleBar->setObjectName(QStringLiteral("pbSingleBar"));
  m_pbSingleBar->setGeometry(16, 48, 359, 22);
  for (QProgressBar* bar : {m_pbOverallBar, m_pbSingleBar}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  m_lblFile = new QLabel(QStringLiteral("文件："), this);
  m_lblFile->setObjectName(QStringLiteral("lblFile"));
  m_lblFile->setGeometry(16, 80, 359, 44);
  m_lblFile->setWordWrap(true);
  m_lblFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  // A callback set by the caller is kept. onTimer() and closeEvent() call these two without a
  // check, so neither may stay empty.
  if (!m_options.stopStation) {
    const auto grace = m_options.stationGrace;
    m_options.stopStation = [grace] {
      // Only the first match: the station runs once per program folder.
      const QList<qint64> stations = StationProcess::Running(ProgramFolder() + QStringLiteral("Ortivo"));
      if (!stations.isEmpty()) {
        StationProcess::End(stations.first(), grace);
      }
    };
  }
  if (!m_options.startStation) {
    m_options.startStation = [] {
      const QString station = ProgramFolder() + QStringLiteral("Ortivo");
      if (QFileInfo(station).isFile()) {
        QProcess::startDetached(station, {}, ProgramFolder());
      }
    };
  }

  m_tmrUpDate = new QTimer(this);
  m_tmrUpDate->setObjectName(QStringLiteral("tmrUpDate"));
  m_tmrUpDate->setInterval(m_options.startDelayMs);
  connect(m_tmrUpDate, &QTimer::timeout, this, &TfrmMain::onTimer);
  m_tmrUpDate->start();
}

TfrmMain::~TfrmMain() = default;

// With 1536 of 2359296 archive bytes and 512 of 1024 entry bytes the text starts "archive: 1.5 KB
// of 2.25 MB, file: 512 Byte of 1 KB".
QString TfrmMain::progressText(const UpdateArchive::Progress& p) {
  return QStringLiteral("archive: ") + SizeText(p.archiveDone) + QStringLiteral(" of ") + SizeText(p.archiveTotal) +
         QStringLiteral(", file: ") + SizeText(p.entryDone) + QStringLiteral(" of ") + SizeText(p.entryTotal) +
         u' ' + p.entry;
}

void TfrmMain::showProgress(const UpdateArchive::Progress& progress) {
  m_lblFile->setText(progressText(progress));
  // QProgressBar ignores a value outside its range, so a percentage above 100 is clamped to show a
  // full bar.
  m_pbSingleBar->setValue(qBound(0, percent(progress.entryDone, progress.entryTotal), 100));
  m_pbOverallBar->setValue(qBound(0, percent(progress.archiveDone, progress.archiveTotal), 100));
  // onTimer() does not return to the event loop until Install() ends, so painting and queued
  // events are handled here.
  repaint();
  QCoreApplication::processEvents();
  if (m_options.onProgress) {
    m_options.onProgress(progress);
  }
}

void TfrmMain::onTimer() {
  // The timer repeats and showProgress() processes events, so left running it could enter
  // onTimer() again during the install.
  m_tmrUpDate->stop();
  m_options.stopStation();
  const auto failure = DownloadedUpdate::Install(
      ProgramFolder(), [this](const UpdateArchive::Progress& progress) { showProgress(progress); });
  if (failure) {
    // Silent in the window: the old program stays and starts again when the window closes.
    qWarning("update not installed: %s", qUtf8Printable(*failure));
    AddLog(kLogAction, kLogFailed + *failure, 0);
    SaveLog();
    return;
  }
  AddLog(kLogAction, kLogSucceeded + QStringLiteral("版本号：%1").arg(ClientConfig().SoftVersion), 1);
  // Saved before close(), because closing starts the station.
  SaveLog();
  close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // The flag lets a repeated close event through without starting the station twice.
  if (!m_stationStarted) {
    m_stationStarted = true;
    m_options.startStation();
  }
  event->accept();
}

} // namespace Velmark
