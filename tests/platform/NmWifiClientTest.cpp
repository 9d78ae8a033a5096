/*
 * Runs the Wi-Fi client against the mock NetworkManager, from the network list to a saved
 * connection. The device and its access points are put on the mock first and then read through the
 * client. What connect() stored is read back over D-Bus, not through the client, so the check does
 * not depend on the client's own view.
 */
#include "NmMockBus.h"
#include "wifi/NmWifiClient.h"
#include "wifi/WifiNames.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include <gtest/gtest.h>

using NmSettingsMap = QMap<QString, QVariantMap>;

TEST(NmWifiClient, ListsNetworksOncePerSsidAndConnectsWithTheKeyInNetworkManager) {
  ASSERT_TRUE(NmMockBus::instance().ready());
  NmWifiClient client;
  const QString wlan = NmMockBus::addWifiDevice(QStringLiteral("wlan0"));
  // Two access points share one SSID, so four entries must give three networks, with the stronger
  // 82 standing for Studio. The expected order matches falling strength: 82, 60, 30.
  NmMockBus::addAccessPoint(wlan, QStringLiteral("a1"), "Studio", 40, 0x188);
  NmMockBus::addAccessPoint(wlan, QStringLiteral("a2"), "Studio", 82, 0x188);
  NmMockBus::addAccessPoint(wlan, QStringLiteral("a3"), "Cafe", 60, 0);
  NmMockBus::addAccessPoint(wlan, QStringLiteral("a4"), "", 30, 0);

  const auto devices = client.devices();
  ASSERT_TRUE(devices && devices->size() == 1);
  EXPECT_EQ(devices->at(0).interface, QStringLiteral("wlan0"));
  const QList<WifiNetwork> networks = client.networks(devices->at(0));
  ASSERT_EQ(networks.size(), 3);
  EXPECT_EQ(networks[0].ssid, QByteArray("Studio"));
  EXPECT_EQ(networks[0].quality, 82);
  EXPECT_EQ(AuthAlgorithmText(networks[0].auth), QStringLiteral("WPA2PSK"));
  EXPECT_EQ(CipherAlgorithmText(networks[0].cipher), QStringLiteral("AES"));
  EXPECT_EQ(AuthAlgorithmText(networks[1].auth), QStringLiteral("open"));
  EXPECT_EQ(CipherAlgorithmText(networks[1].cipher), QStringLiteral("NONE"));
  EXPECT_TRUE(networks[2].ssid.isEmpty());

  // A false result is the good outcome here: the checks below expect the connection to have been
  // saved.
  EXPECT_FALSE(client.connect(devices->at(0), networks[0], QStringLiteral("Studio"), QStringLiteral("s3cret-key")));
  const QDBusMessage list = NmMockBus::call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                                            QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                            QStringLiteral("ListConnections"));
  QList<QDBusObjectPath> connections;
  // The array of object paths arrives as a QDBusArgument and has to be streamed into a typed list.
  list.arguments().value(0).value<QDBusArgument>() >> connections;
  ASSERT_FALSE(connections.isEmpty());
  qDBusRegisterMetaType<NmSettingsMap>();
  const QDBusMessage settings = NmMockBus::call(connections.last().path(),
                                                QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                                                QStringLiteral("GetSettings"));
  NmSettingsMap map;
  settings.arguments().value(0).value<QDBusArgument>() >> map;
  // operator[] makes an empty entry for a missing group, so a lost group fails the comparison
  // instead of crashing.
  EXPECT_EQ(map[QStringLiteral("connection")][QStringLiteral("id")].toString(), QStringLiteral("Studio"));
  EXPECT_EQ(map[QStringLiteral("802-11-wireless")][QStringLiteral("ssid")].toByteArray(), QByteArray("Studio"));
  EXPECT_EQ(map[QStringLiteral("802-11-wireless-security")][QStringLiteral("psk")].toString(), QStringLiteral("s3cret-key"));
  // Flag 0 means NetworkManager stores the secret itself; a missing entry also reads as 0.
  EXPECT_EQ(map[QStringLiteral("802-11-wireless-security")][QStringLiteral("psk-flags")].toUInt(), 0U);

  const WifiState state = client.state(devices->at(0));
  EXPECT_EQ(state.state, 1);
  client.disconnect(devices->at(0));
}
