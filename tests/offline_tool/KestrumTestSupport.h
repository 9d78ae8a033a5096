/*
 * The common ground for tests of the upload tool: it builds a store folder the way the station
 * does, opens the tool's window on it and reads back what arrived at the simulated service. A test
 * first fills a store from stationStore() with photos and records, then calls openTool() and waits
 * on the window's status. storedField() shows the service's side afterwards and reload() what is
 * still in data.xml. Message boxes do not block: their caption and text go to m_shown, and
 * questions are answered from m_answerYes.
 */
#pragma once

#include "ServicePaperSizeKey.h"
#include "ServiceTestSupport.h"
#include "StoreUploadTask.h"
#include "TOfflineData.h"
#include "TfrmKestrum.h"
#include "WaitUntil.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QStatusBar>

#include <memory>

// A store folder as the station writes it, for the demo account at the simulator, and the
// tool's window on it with short pauses and the message boxes recorded.
class KestrumTest : public ServiceSimTest {
protected:
  // The base class is set up first, since the store path is built inside its temporary folder.
  void SetUp() override {
    ServiceSimTest::SetUp();
    m_store = m_dir.filePath(QStringLiteral("drive/Ortivo/20240601"));
    QDir().mkpath(m_store);
  }
  void TearDown() override {
    // The window goes before the simulator is torn down, because its session asks sim() for its
    // settings.
    m_window.reset();
    ServiceSimTest::TearDown();
  }

  // The station's side: a program folder with photos, handed to an offline store that is
  // then moved to where the tool runs.
  TOfflineData::Options stationOptions() {
    TOfflineData::Options options;
    options.programFolder = m_dir.filePath(QStringLiteral("station"));
    options.storeFolder = m_store;
    options.toolFile = m_dir.filePath(QStringLiteral("no-tool"));
    return options;
  }
  // Another mid gives a store for an unknown account, an empty one a store without an account.
  std::unique_ptr<TOfflineData> stationStore(const QString& mid = QString::fromLatin1(ServiceSimulator::kDemoMid)) {
    TFtpInfo ftp;
    ftp.host = QStringLiteral("127.0.0.1");
    ftp.port = sim().ftpPort();
    ftp.user = sim().settings().FtpUser;
    ftp.password = sim().settings().FtpPassword;
    return std::make_unique<TOfflineData>(ftp, PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword)), mid,
                                          stationOptions());
  }
  // Different hues give files with different bytes, so a comparison after the upload notices
  // photos that were mixed up.
  UploadTask photo(const QString& name, int hue) {
    const QString folder = m_dir.filePath(QStringLiteral("station/Photo/demo20240601001/"));
    QDir().mkpath(folder);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 200, 200));
    EXPECT_TRUE(image.save(folder + name, "JPG"));
    return StoreUploadTask(folder, name);
  }
  // arg() replaces only %1; the %E5%BC%A0 in picmaker is no place marker and stays as
  // percent-encoded UTF-8 for the service to decode.
  static QString printRecord(const QString& fileNo) {
    return QString(QStringLiteral("mid=demo&count=1&paperleft=9&") + kServicePaperSizeKey +
                   QStringLiteral("=4 x 6&fee=10&pmodal=P&fileno=%1"
                                  "&printtime=2024-06-01 10:00:00&picmaker=%E5%BC%A0&operator=&extfee=0&extitem=&type=0"))
        .arg(fileNo);
  }
  static QString uploadRecord(const QString& fileNo) {
    return QStringLiteral("fileurl=uploads/demo20240601001/%1.jpg&fileno=%1&pflag=0&maxindex=1&lastdir=1&mid=demo")
        .arg(fileNo);
  }

  // A longer beforeTask slows the run so that a test can act in the middle of it. Opening a second
  // tool destroys the first, and references to that one become invalid.
  TfrmKestrum& openTool(std::chrono::milliseconds beforeTask = std::chrono::milliseconds(10)) {
    TfrmKestrum::Options options;
    options.session.folder = m_store;
    options.session.beforeRecord = std::chrono::milliseconds(10);
    options.session.beforeTask = beforeTask;
    options.session.clientBPort = sim().ftpPort();
    options.session.settings = [] { return sim().settings(); };
    options.prompts.information = [this](const QString& caption, const QString& text) {
      m_shown.append(caption + u'|' + text);
    };
    options.prompts.warning = options.prompts.information;
    options.prompts.question = [this](const QString& caption, const QString& text) {
      m_shown.append(caption + u'|' + text);
      return m_answerYes;
    };
    m_window = std::make_unique<TfrmKestrum>(options);
    m_window->show();
    // Messages raised at start are already in m_shown when this function returns.
    m_window->startUp();
    return *m_window;
  }
  bool waitForStatus(const QString& text, int timeoutMs = 30000) {
    return waitUntil([&] { return m_window->statusText() == text; }, timeoutMs);
  }
  static void screenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
    // Pending layout and paint events are handled first, so that the picture shows the current
    // state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/") + name));
  }
  static QStringList storedField(const QString& kind, const QString& field) {
    QStringList values;
    for (const QJsonValue& record : sim().state().value(kind).toArray()) {
      // A record without the field adds an empty string, so the list's size is still the number of
      // records.
      values.append(record.toObject().value(QStringLiteral("fields")).toObject().value(field).toString());
    }
    return values;
  }
  // Reads data.xml from disk into a separate object, so the counts do not depend on what the
  // window holds in memory.
  std::unique_ptr<TOfflineData> reload() {
    TOfflineData::Options options;
    options.storeFolder = m_store;
    options.programFolder = m_store;
    auto data = std::make_unique<TOfflineData>(TFtpInfo{}, QString(), QString(), options);
    EXPECT_TRUE(data->Load(m_store + QStringLiteral("/data.xml"), true));
    return data;
  }

  QString m_store;
  QStringList m_shown;
  bool m_answerYes = true;
  std::unique_ptr<TfrmKestrum> m_window;
};
