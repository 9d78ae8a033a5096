/*
 * One long test plays a whole day in two halves that share nothing but a folder on a pretend USB
 * stick. In the first, the main window runs inside the test with an unreachable service address,
 * imports, prints and exports. In the second, the real tool is started as a separate process from
 * the exported folder, with a configuration that names the simulator. At the end the simulator's
 * records, the uploaded files and the emptied store are compared. The steps build on each other,
 * so most of them are asserted and the first failure ends the test.
 */
#include "ClientConfig.h"
#include "FakeMountSystem.h"
#include "FtpInfo.h"
#include "LogList.h"
#include "OperationLog.h"
#include "PasswordDigest.h"
#include "PhotoList.h"
#include "UserInfo.h"
#include "PrintTestHome.h"
#include "PrinterBindings.h"
#include "ServiceSimulator.h"
#include "SessionCookies.h"
#include "TOfflineData.h"
#include "VirtualPrinterBackend.h"
#include "WaitUntil.h"
#include "import/ImportController.h"
#include "pages/PageController.h"
#include "pages/TFrameThumb.h"
#include "pages/ThumbnailGrid.h"
#include "pages/ThumbnailPages.h"
#include "printflow/PrintFlow.h"
#include "shell/IPrompter.h"
#include "shell/MainMenusUi.h"
#include "shell/TfrmMain.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class RecordingPrompter final : public IPrompter {
public:
  void information(const QString&, const QString& text) override { shown.append(text); }
  void error(const QString&, const QString& text) override { shown.append(text); }
  // Every question is answered with no, and its text is kept with the other messages for the
  // failure output.
  bool question(const QString&, const QString& text) override {
    shown.append(text);
    return false;
  }
  QStringList shown;
};

// Gives the MD5 as hex text, or an empty array if the file cannot be opened.
QByteArray digest(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()
                                        : QByteArray();
}

QStringList storedField(ServiceSimulator& sim, const QString& kind, const QString& field) {
  QStringList values;
  for (const QJsonValue& record : sim.state().value(kind).toArray()) {
    values.append(record.toObject().value(QStringLiteral("fields")).toObject().value(field).toString());
  }
  // Sorted because records may arrive in any order; two lists can then be compared directly.
  values.sort();
  return values;
}

// The offline day as an operator lives it: the station offline imports three photos and prints
// them, the day's store is copied to a USB stick, and on another computer the real Kestrum
// program, started in the copied folder, sends it all to the service.
TEST(OfflineDay, StationStoreExportAndKestrumSendEverythingOnce) {
  // The simulator and the home folder are declared outside the station's block, so they outlive
  // the main window and serve the second half as well.
  ServiceSimulator sim;
  ASSERT_TRUE(sim.start()) << sim.error().toStdString();
  PrintTestHome home;
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Virtual 4 x 6"), QStringLiteral("4x6")) +
                     QStringLiteral("[Settings]\nDefault=Virtual 4 x 6\n"));
  EditClientConfig([](TClientConfig& config) {
    config.EnableSystemLog = true;
    config.BindingPrinter = true;
    config.Layout = 8;
    config.Registered = true;
    config.FTPUploadMode = 0;
    config.PrintPage = 0; // 4 x 6, the paper of the one printer
    config.Compress = false;
    config.Date = QDate::currentDate();
  });
  EditUserInfo([](TUserInfo& info) {
    info.mid = QString::fromLatin1(ServiceSimulator::kDemoMid);
    info.Password = PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword));
  });
  {
    // The bindings are shared, so they are changed under their lock, and the surrounding block
    // releases it before the window is built.
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
    // The name must match the printer written to the printer settings above, or the binding would
    // point to no printer.
    PrinterBindings()[0].Printers = {QStringLiteral("Virtual 4 x 6")};
  }
  FtpInfo().host = QStringLiteral("127.0.0.1");
  FtpInfo().port = sim.ftpPort();
  FtpInfo().user = sim.settings().FtpUser;
  FtpInfo().password = sim.settings().FtpPassword;
  // The copy comes first and the address is replaced after it; the other way round the simulator's
  // address would return and the station would be online.
  ServiceSettings() = sim.settings();
  ServiceSettings().ApiBaseUrl = QStringLiteral("http://127.0.0.1:1"); // the station has no network

  FakeMountSystem drives;
  drives.addStationDevices();
  const QString usb = home.path(QStringLiteral("usb"));
  QDir().mkpath(usb);
  // arg() binds to the literal alone, so the base table is appended to as it is and only the
  // stick's line receives the folder path.
  drives.writeMountTable(FakeMountSystem::baseMountTable() +
                         QStringLiteral("31 22 8:33 / %1 rw - vfat DEV/sdc1 rw\n").arg(usb));

  const QString card = home.path(QStringLiteral("card"));
  QDir().mkpath(card);
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    files.append(QDir(card).filePath(QStringLiteral("IMG_%1.jpg").arg(200 + i)));
    QImage image(600, 400, QImage::Format_RGB32);
    // Hues 0, 100 and 200 make the three photos differ, which the digest comparison at the end
    // relies on.
    image.fill(QColor::fromHsv(i * 100, 180, 200));
    ASSERT_TRUE(image.save(files.last(), "JPG", 90));
  }

  RecordingPrompter prompter;
  // Declared outside the block because the path is needed after the window has been destroyed.
  QString exported;
  {
    MainWindowOptions options;
    options.prompter = &prompter;
    options.trayAvailable = [] { return false; };
    options.printFlow = {std::make_shared<VirtualPrinterBackend>(home.iniPath()), nullptr, nullptr, {100ms, 100ms}};
    options.offline.drives = drives.paths();
    options.offline.toolFile = QStringLiteral(ORTIVO_KESTRUM_BINARY);
    TfrmMain window(options);
    window.hooks().showRegisterHint = [] { return false; };
    window.FormCreate();
    window.resize(1362, 851);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The grid is rebuilt once the window is shown at its final size, before its cells are looked
    // up and clicked.
    window.hooks().rebuildGrid();

    window.import().importFiles(files, card);
    // Both conditions are needed: the list alone could reach three while the batch is still
    // running.
    ASSERT_TRUE(waitUntil([&] { return !window.import().batchRunning() && PhotoList().size() == 3; }, 30'000));
    PageController& pages = window.pages().pages();
    for (int i = 0; i < 3; ++i) {
      // Photos are selected as a user would, by a real click in the middle of each thumbnail's
      // picture.
      auto* picture = pages.grid().cellAt(i)->findChild<QLabel*>(QStringLiteral("imgThumb"));
      QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
    }
    // click() does nothing on a disabled button, so this check separates a failed selection from a
    // failed print.
    ASSERT_TRUE(window.ui().right.btnPrintSelect->isEnabled());
    window.ui().right.btnPrintSelect->click();
    ASSERT_EQ(window.printFlow().queue().TaskCount(), 3) << prompter.shown.join(u'\n').toStdString();
    // The result is kept rather than asserted at once, so that the log can be collected first and
    // shown on failure.
    const bool printed = waitUntil([&] { return window.printFlow().queue().TaskCount() == 0; }, 60'000);
    QStringList log;
    for (const auto& entry : LogEntries().snapshot()) {
      log.append(entry.Action + QStringLiteral(" | ") + entry.Nodes);
    }
    ASSERT_TRUE(printed && home.printedPages(QStringLiteral("4x6")).size() == 3)
        << window.printFlow().queue().TaskCount() << " " << home.printedPages(QStringLiteral("4x6")).size() << "\n"
        << log.join(u'\n').toStdString();
    // The reference belongs to the window and is valid only inside this block.
    TOfflineData& store = *window.offline().store;
    // The print records are waited for, since an empty queue does not yet mean that all three are
    // stored.
    ASSERT_TRUE(waitUntil([&] { return store.printRecordCount() == 3; }, 10'000));
    EXPECT_EQ(store.fileTransferCount(), 3);
    EXPECT_EQ(store.uploadRecordCount(), 3);

    // The menu is not really opened, so its signal is sent by hand before the entry's enabled
    // state is checked; trigger() would do nothing on a disabled entry.
    Q_EMIT window.ui().menus.pmSystem->aboutToShow();
    ASSERT_TRUE(window.ui().menus.mniSendOffline->isEnabled());
    window.ui().menus.mniSendOffline->trigger();
    ASSERT_TRUE(waitUntil([&] {
                  // Other notices (the missing receipt printer) may come after the export's message.
                  return std::any_of(prompter.shown.cbegin(), prompter.shown.cend(), [](const QString& text) {
                    return text.startsWith(QStringLiteral("离线数据拷贝成功"));
                  });
                },
                          30'000))
        << prompter.shown.join(u'\n').toStdString();
    // The export goes into a folder named by the day, for example 20240601 for 1 June 2024.
    exported = usb + QStringLiteral("/Ortivo/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  }

  // Another computer: the stick's folder, the service reachable, the tool's config.dat naming it.
  const QString other = home.path(QStringLiteral("other-computer"));
  QDir().mkpath(other);
  QFile config(other + QStringLiteral("/config.dat"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QStringLiteral("[service]\r\nApiBaseUrl=%1\r\n").arg(sim.apiUrl()).toLatin1());
  // Closing writes the buffered text to disk, which must happen before the tool starts and reads
  // it.
  config.close();
  const QString tool = exported + QStringLiteral("/Kestrum");
  // The copy on the stick must still be executable, as it is started from there and not from the
  // build folder.
  ASSERT_TRUE(QFileInfo(tool).isExecutable());
  QProcess kestrum;
  kestrum.setWorkingDirectory(exported);
  // The two variables are added to a copy of the current environment, so the tool keeps everything
  // else it inherits. The offscreen platform lets it run without a display.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("ORTIVO_HOME"), other);
  kestrum.setProcessEnvironment(environment);
  kestrum.start(tool, {QStringLiteral("--upload")});
  ASSERT_TRUE(kestrum.waitForStarted());
  // This blocks the test's thread for up to two minutes, so the simulator must be able to answer
  // without this thread's event loop.
  ASSERT_TRUE(kestrum.waitForFinished(120'000));
  const QString out = QString::fromLocal8Bit(kestrum.readAllStandardOutput());
  EXPECT_EQ(kestrum.exitCode(), 0) << QString::fromLocal8Bit(kestrum.readAllStandardError()).toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("数据和文件上传成功"))) << out.toStdString();

  // Every record and photo of the day is at the service exactly once.
  const QStringList printed = storedField(sim, QStringLiteral("print_records"), QStringLiteral("fileno"));
  const QStringList announced = storedField(sim, QStringLiteral("upload_records"), QStringLiteral("fileno"));
  EXPECT_EQ(printed.size(), 3);
  EXPECT_EQ(printed, announced);
  // removeDuplicates() returns how many entries it took out; 0 means that no photo number was sent
  // twice. It works on a copy, so the list itself stays whole.
  EXPECT_EQ(QStringList(printed).removeDuplicates(), 0);
  TOfflineData::Options options;
  options.storeFolder = exported;
  options.programFolder = exported;
  TOfflineData left(TFtpInfo{}, {}, {}, options);
  ASSERT_TRUE(left.Load(exported + QStringLiteral("/data.xml"), true));
  // Counts cannot be negative, so a sum of 0 means that all three lists are empty.
  EXPECT_EQ(left.fileTransferCount() + left.printRecordCount() + left.uploadRecordCount(), 0);
  // The photo folder's name is chosen during the import, so it is read from the stick instead of
  // being assumed.
  const QStringList folders = QDir(exported + QStringLiteral("/Photo")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(folders.size(), 1);
  const QString folder = folders.first();
  for (const QString& number : printed) {
    // The uploaded file is compared with the station's own photo, not with the exported copy,
    // which covers both the export and the upload.
    EXPECT_EQ(digest(sim.ftpRoot() + QStringLiteral("/uploads/%1/%2.jpg").arg(folder, number)),
              digest(home.path(QStringLiteral("Photo/%1/%2.jpg").arg(folder, number))))
        << number.toStdString();
  }
}

} // namespace
