#include "shell/ShellStartup.h"

#include "ClientConfig.h"
#include "shell/CommandSlots.h"
#include "ConfigStore.h"
#include "DatedFolders.h"
#include "shell/MainWindowTexts.h"
#include "shell/NetworkModeController.h"
#include "OperationLog.h"
#include "PhotoList.h"
#include "PrintPackageCatalogue.h"
#include "ProgramFolder.h"
#include "ReceiptDay.h"
#include "shell/RegisterReminder.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmMain.h"
#include "ThridProgramCatalogue.h"
#include "UserInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

ShellStartup::ShellStartup(TfrmMain& window, NetworkModeController& network) : m_window(window), m_network(network) {}

QDate ShellStartup::today() const {
  return m_window.hooks().today ? m_window.hooks().today() : QDate::currentDate();
}

void ShellStartup::addSteps() {
  ShellSequence& create = m_window.createSteps();
  create.add(1, QStringLiteral("open the local record database"), [this] { m_window.openDatabase(); });
  create.add(3, QStringLiteral("caption"), [this] { applyCaption(); });
  create.add(4, QStringLiteral("layout button"), [this] { checkLayoutButton(); });
  create.add(9, QStringLiteral("registration command"), [this] {
    m_window.commands().setAllowed(m_window.ui().menus.mniRegister, !ClientConfig().Registered);
  });
  create.add(10, QStringLiteral("purge old folders"), [this] { purgeOldFolders(); });
  create.add(11, QStringLiteral("name prefix"), [this] {
    // The photo names carry the account's number once the station has one.
    if (ClientConfig().Registered) {
      m_window.state().namePrefix = UserInfoSnapshot().mid;
    }
  });
  create.add(12, QStringLiteral("registration reminder"), [this] { m_window.registerReminder().apply(); });
  create.add(14, QStringLiteral("start offline"), [this] { m_network.startOffline(); });
  create.add(15, QStringLiteral("version panels"), [this] { showVersions(); });
  // Today's log of earlier runs is read by the log loader after the first showing. Announced
  // before any worker starts: a save that comes first (the print thread reports idle as soon
  // as it runs) reads the file in before it replaces it.
  create.add(0, QStringLiteral("today's operation log to come"), [] { ExpectLogLoad(); });
  create.add(16, QStringLiteral("receipt options"), [this] { applyReceiptOptions(); });
  create.add(22, QStringLiteral("receipt day"), [this] { resetReceiptDay(); });
  create.add(24, QStringLiteral("external programs and print packages"), [] {
    LoadThridPrograms();
    LoadPrintPackages();
  });
  create.add(25, QStringLiteral("monitor timer"), [this] { applyMonitorTimer(); });

  m_window.showSteps().add(1, QStringLiteral("registration, login"), [this] { firstShowDialogs(); });

  ShellSequence& destroy = m_window.destroySteps();
  destroy.add(1, QStringLiteral("save configuration and account"), [this] { saveEverything(); });
  destroy.add(2, QStringLiteral("free the photo records"), [] { PhotoList().clear(); });
  destroy.add(6, QStringLiteral("start the updater"), [this] { startUpdaterWhenReady(); });
  destroy.add(7, QStringLiteral("free the catalogues"), [] {
    FreeThridPrograms();
    FreePrintPackages();
  });
  destroy.add(7, QStringLiteral("close the local record database"), [this] { m_window.closeDatabase(); });
}

void ShellStartup::applyCaption() {
  const QString caption = ClientConfig().Caption;
  m_window.ui().top.lblCaption->setText(caption);
  QApplication::setApplicationDisplayName(caption);
  m_window.setWindowTitle(caption);
}

void ShellStartup::checkLayoutButton() {
  const int layout = ClientConfig().Layout;
  for (QRadioButton* button : m_window.ui().right.layoutButtons) {
    if (button->property("Tag").toInt() == layout) {
      button->setChecked(true);
    }
  }
}

void ShellStartup::purgeOldFolders() {
  const TClientConfig& config = ClientConfig();
  if (!config.AutoDelete) {
    return;
  }
  // Folder dates are compared with today's UTC date unless a test pins the day.
  const QDate pinned = m_window.hooks().today ? m_window.hooks().today() : QDate();
  // A negative count from a hand-edited file would take today's photos and unsent data too:
  // nothing is deleted until the count makes sense.
  if (config.PhotoSaveDay < 0) {
    return;
  }
  PurgeDatedFolders(ProgramFolder() + QStringLiteral("Photo"), config.PhotoSaveDay, DatedFolderRule::PhotoBatch,
                    UserInfoSnapshot().FolderId, pinned);
  PurgeDatedFolders(ProgramFolder() + QStringLiteral("OfflineData"), config.PhotoSaveDay, DatedFolderRule::DayFolder,
                    0, pinned);
}

void ShellStartup::showVersions() {
  StationStatusBar* status = m_window.ui().stsbrInfo;
  status->setPanelText(StatusPanel::LocalVersion, StatusTexts::localVersion(ClientConfig().SoftVersion));
  status->setPanelText(StatusPanel::ServerVersion, StatusTexts::serverVersionNotLoggedIn());
}

void ShellStartup::applyReceiptOptions() {
  const TClientConfig& config = ClientConfig();
  const RightPanelUi& right = m_window.ui().right;
  right.chkPrintQrcode->setChecked(config.PrintQrcode);
  right.chkOnlyPrintDownloadReceipt->setChecked(config.OnlyPrintDownloadReceipt);
  right.chkPrintDownloadReceipt->setChecked(config.PrintDownloadReceipt);
}

void ShellStartup::resetReceiptDay() {
  ResetReceiptNumbersIfNewDay(today());
}

void ShellStartup::applyMonitorTimer() {
  const TClientConfig& config = ClientConfig();
  QTimer* timer = m_window.monitorTimer();
  timer->setInterval(qMax(1, config.MonitorTime) * 60'000);
  if (config.MonitorMode == 1) {
    timer->start();
  } else {
    timer->stop();
  }
}

void ShellStartup::firstShowDialogs() {
  const TClientConfig& config = ClientConfig();
  const MainMenusUi& menus = m_window.ui().menus;
  if (!config.Registered) {
    if (m_window.hooks().showRegisterHint()) {
      menus.mniRegister->trigger();
    }
  } else if (config.AutoLogin) {
    if (m_window.hooks().network.sendAutoLogin) {
      m_window.hooks().network.sendAutoLogin();
    }
  } else if (config.ShowLogin) {
    menus.mniLogin->trigger();
  }
}

void ShellStartup::saveEverything() {
  // The upload saves the day's file first; whatever the answer, it goes again next time.
  (void)UploadLog();
  (void)SaveConfig();
  (void)SaveAccount();
  (void)SaveFtpConfig();
}

void ShellStartup::startUpdaterWhenReady() {
  if (!m_window.state().updateReady) {
    return;
  }
  // The updater replaces the program's files, so it must run on after this process ends.
  const QString updater = ProgramFolder() + QStringLiteral("Velmark");
  QProcess::startDetached(updater, {ClientConfig().UpdateFile}, ProgramFolder());
}
