/*
 * Runs the wireless window against a mock of NetworkManager on the bus. A single test goes from no
 * adapter at all to a scan, a cancelled key, a connection with a key and one to an unnamed
 * network. The steps share the mock bus and the window, so each builds on the state left by the
 * one before and their order matters. Stored connections are read from the bus, not from the
 * window.
 */
#include "NmMockBus.h"
#include "ProgramFolder.h"
#include "ScriptedPrompter.h"
#include "StationTestSupport.h"
#include "wifi/TfrmWifi.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDirIterator>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using NmSettingsMap = QMap<QString, QVariantMap>;

// Gets the object paths first and then asks each connection for its settings, where the id stands
// in the "connection" group.
QStringList connectionIds() {
  qDBusRegisterMetaType<NmSettingsMap>();
  QList<QDBusObjectPath> paths;
  NmMockBus::call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                  QStringLiteral("org.freedesktop.NetworkManager.Settings"), QStringLiteral("ListConnections"))
          .arguments()
          .value(0)
          .value<QDBusArgument>() >>
      paths;
  QStringList ids;
  for (const QDBusObjectPath& path : paths) {
    NmSettingsMap map;
    NmMockBus::call(path.path(), QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                    QStringLiteral("GetSettings"))
            .arguments()
            .value(0)
            .value<QDBusArgument>() >>
        map;
    ids << map[QStringLiteral("connection")][QStringLiteral("id")].toString();
  }
  return ids;
}

// Searches hidden files and subfolders too. A file that cannot be opened is passed over, so false
// means not found in the readable files.
bool folderHolds(const QString& folder, const QByteArray& text) {
  QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) {
      return true;
    }
  }
  return false;
}

} // namespace

class TfrmWifiTest : public StationTest {};

TEST_F(TfrmWifiTest, ScanConnectAndCancel) {
  ASSERT_TRUE(NmMockBus::instance().ready());
  ScriptedPrompter prompter;
  {
    // No wireless device yet: the adapter cannot be enumerated.
    TfrmWifi empty(prompter, {});
    ASSERT_FALSE(prompter.shown.isEmpty());
    EXPECT_EQ(prompter.shown.last().text, QStringLiteral("枚举设备失败"));
  }
  const QString wlan = NmMockBus::addWifiDevice(QStringLiteral("wlan0"));
  NmMockBus::addAccessPoint(wlan, QStringLiteral("s1"), "Studio", 40, 0x188);
  NmMockBus::addAccessPoint(wlan, QStringLiteral("s2"), "Studio", 82, 0x188);
  NmMockBus::addAccessPoint(wlan, QStringLiteral("h1"), "", 30, 0);

  // Empty stands for a cancelled key prompt. The window's hook holds a reference, so a value set
  // later counts for the next connect, and the variable must outlive the window.
  std::optional<QString> answer;
  TfrmWifi wifi(prompter, {[&answer] { return answer; }});
  auto* list = wifi.findChild<QTreeWidget*>(QStringLiteral("lstWifi"));
  // Three access points make two rows, because both points named Studio share one.
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Studio"));
  EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("WPA2PSK"));
  EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("未知网络"));
  EXPECT_TRUE(wifi.timerRunning());
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  wifi.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(wifi.grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/TfrmWifi.png")));

  // Cancelled key: nothing stored, the adapter stays disconnected and the timer runs.
  list->setCurrentItem(list->topLevelItem(0));
  const QStringList before = connectionIds();
  wifi.connectSelected();
  EXPECT_EQ(connectionIds(), before);
  EXPECT_TRUE(wifi.timerRunning());
  EXPECT_TRUE(wifi.findChild<QPushButton*>(QStringLiteral("btnconnected"))->isEnabled());

  answer = QStringLiteral("k3y-Only-In-NM");
  wifi.connectSelected();
  EXPECT_TRUE(connectionIds().contains(QStringLiteral("Studio")));
  EXPECT_FALSE(folderHolds(ProgramFolder(), "k3y-Only-In-NM"));
  // Called directly, so the test need not wait for the timer to update the button.
  wifi.updateState();
  EXPECT_FALSE(wifi.findChild<QPushButton*>(QStringLiteral("btnconnected"))->isEnabled());

  list->setCurrentItem(list->topLevelItem(1));
  wifi.connectSelected();
  // The unnamed network is stored under another text than the 未知网络 shown in its row.
  EXPECT_TRUE(connectionIds().contains(QStringLiteral("其它网络")));
}
