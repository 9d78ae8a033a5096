/*
 * Publishes an archive in the simulator's FTP root, logs a station window in and watches its state
 * and status bar until the update check is over. Destroying the window is what hands a finished
 * download on, so the tests look at the program folder before and after that step. The text of the
 * catalogue tells whether anything was installed, and a marker file written by the script under
 * the station's name tells whether it was started. One test follows a signed archive to the end,
 * the other swaps the archive after signing.
 */
#include "account/AccountTestSupport.h"
#include "ClientConfig.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmMain.h"
#include "TestArchive.h"
#include "UpdateSigning.h"

#include <QDirIterator>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The whole road of an update: published signed on the service, found and downloaded by the
// check after a login, handed to the real updater when the station ends, installed, the
// station started again. The station is this test's window; "Ortivo" in the program folder is
// a stand-in that notes it was started.
class UpdateEndToEndTest : public AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    useDemoAccount();
    EditUserInfo([](TUserInfo& info) { info.Password = PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword)); });
    FtpInfo().port = sim().ftpPort();
    EditClientConfig([](TClientConfig& config) {
      // One below the version 5 that the tests publish, so the published archive counts as newer.
      config.SoftVersion = 4;
      config.EnableSystemLog = true;
    });
    agent = sim().ftpRoot() + QStringLiteral("/ravara/11111111111");
    // Emptied and made again, so that an archive left by another test cannot be found by the
    // update check.
    QDir(agent).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(agent));
    // The updater reads the key from config.dat, which the station never writes.
    writeConfigDat(QStringLiteral("[service]\nUpdatePublicKey=") + UpdateSigning::testPublicKey() + u'\n');
    put(QStringLiteral("data/catalog.txt"), "old catalogue");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORTIVO_VELMARK), path(QStringLiteral("Velmark"))));
    put(QStringLiteral("Ortivo"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/station-started\"\n");
    QFile(path(QStringLiteral("Ortivo")))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The variables belong to the whole process, so the old values are kept for TearDown. A child
    // process inherits them by default, which points the updater at the temporary program folder.
    m_savedEnvironment = {qgetenv("ORTIVO_HOME"), qgetenv("ORTIVO_USER_STORE")};
    qputenv("ORTIVO_HOME", m_dir.path().toLocal8Bit());
    qputenv("ORTIVO_USER_STORE", m_paths.userStore.toLocal8Bit());
  }
  void TearDown() override {
    qputenv("ORTIVO_HOME", m_savedEnvironment.first);
    qputenv("ORTIVO_USER_STORE", m_savedEnvironment.second);
    QDir(agent).removeRecursively();
    QDir().mkpath(agent);
    AccountTest::TearDown();
  }

  [[nodiscard]] MainWindowOptions windowOptions() {
    MainWindowOptions options;
    options.prompter = &m_prompter;
    return options;
  }

  void put(const QString& relative, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // A missing file reads as an empty array, just like an empty one, so callers compare with a text
  // that is not empty.
  [[nodiscard]] QByteArray read(const QString& relative) const {
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QString agent;
  std::pair<QByteArray, QByteArray> m_savedEnvironment;
};

TEST_F(UpdateEndToEndTest, ASignedUpdateIsDownloadedInstalledByVelmarkAndTheStationStartsAgain) {
  QTemporaryDir source;
  const QString archive = source.filePath(QStringLiteral("ortivo-5.zip"));
  ASSERT_TRUE(TestArchive::writeZip(archive, {{QStringLiteral("data/catalog.txt"), "new catalogue"}}, true));
  ASSERT_TRUE(UpdateSigning::publish(sim().ftpRoot(), archive, 5, QStringLiteral("11111111111"),
                                     QStringLiteral("扫码下载照片")));

  m_prompter.answers = {false}; // "restart now?": later
  auto window = std::make_unique<TfrmMain>(windowOptions());
  window->hooks().replies.delay = [](int) {};
  window->FormCreate();
  window->hooks().network.sendAutoLogin();
  // Both flags are needed: the download has to be ready and the update run over before the status
  // texts and the prompt are checked.
  ASSERT_TRUE(waitUntil([&] { return window->state().updateReady && !window->state().updateRunning; }, 60000));
  EXPECT_EQ(window->ui().stsbrInfo->panelText(StatusPanel::ServerVersion), QStringLiteral("服务器版本号： 5"));
  EXPECT_EQ(window->ui().stsbrInfo->panelText(StatusPanel::Update), QStringLiteral("软件升级成功，请重新启动软件!"));
  EXPECT_EQ(ClientConfig().AdText, QStringLiteral("扫码下载照片"));
  ASSERT_FALSE(m_prompter.shown.isEmpty());
  EXPECT_EQ(m_prompter.shown.last().text, QStringLiteral("升级成功，是否立即重启软件？"));
  EXPECT_EQ(read(QStringLiteral("data/catalog.txt")), QByteArray("old catalogue")) << "nothing installed yet";

  window.reset(); // the end sequence saves and starts Velmark
  // From here on the work is done by another process, so the test can only watch for the marker
  // file. The catalogue is read after it appears, because the restart comes after the
  // installation.
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(path(QStringLiteral("station-started"))); }, 60000))
      << "Velmark restarts the station";
  EXPECT_EQ(read(QStringLiteral("data/catalog.txt")), QByteArray("new catalogue"));
  // The configuration in memory dates from before the updater ran. Only a fresh load shows the
  // version it wrote and the cleared update entries.
  LoadConfig();
  EXPECT_EQ(ClientConfig().SoftVersion, 5);
  EXPECT_FALSE(ClientConfig().Updated);
  EXPECT_TRUE(ClientConfig().UpdateFile.isEmpty());
  // For a program folder named abc the pattern is .abc-* in its parent folder. The Hidden filter
  // is needed because such names begin with a dot.
  const QFileInfo self(m_dir.path());
  EXPECT_TRUE(QDir(self.absolutePath())
                  .entryList({QLatin1Char('.') + self.fileName() + QLatin1String("-*")}, QDir::AllEntries | QDir::Hidden)
                  .isEmpty())
      << "no working folder left beside the program folder";
}

TEST_F(UpdateEndToEndTest, AForgedDownloadNeverReachesTheUpdater) {
  QTemporaryDir source;
  const QString archive = source.filePath(QStringLiteral("ortivo-5.zip"));
  // This archive is the one that gets signed, so the published signature is genuine but belongs to
  // other bytes than those downloaded later. Neither of the two texts may reach the catalogue.
  ASSERT_TRUE(TestArchive::writeZip(archive, {{QStringLiteral("data/catalog.txt"), "evil catalogue"}}, true));
  ASSERT_TRUE(UpdateSigning::publish(sim().ftpRoot(), archive, 5));
  // The archive on the server is replaced after it was signed.
  ASSERT_TRUE(TestArchive::writeZip(agent + QStringLiteral("/ortivo-5.zip"),
                                    {{QStringLiteral("data/catalog.txt"), "forged catalogue"}}, true));

  auto window = std::make_unique<TfrmMain>(windowOptions());
  window->hooks().replies.delay = [](int) {};
  window->FormCreate();
  window->hooks().network.sendAutoLogin();
  ASSERT_TRUE(waitUntil([&] {
    return window->ui().stsbrInfo->panelText(StatusPanel::Update) == QStringLiteral("网络异常，程序更新失败!") &&
           !window->state().updateRunning;
  }, 60000));
  EXPECT_FALSE(window->state().updateReady);
  window.reset();
  QTest::qWait(3000); // an updater would have started and finished its two-second wait by now
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("station-started"))));
  // The rejected download must not stay behind in the program folder either.
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("ortivo-5.zip"))));
  EXPECT_EQ(read(QStringLiteral("data/catalog.txt")), QByteArray("old catalogue"));
}

} // namespace
