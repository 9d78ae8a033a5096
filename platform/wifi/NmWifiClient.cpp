/*
 * Lists Wi-Fi devices and networks, reports the connection state and joins or leaves networks
 * through blocking D-Bus calls to NetworkManager. The class keeps no state: each method asks
 * NetworkManager afresh, using the object paths carried in WifiDevice and WifiNetwork. Call
 * devices() first, as it supplies those paths and also registers the settings type with QtDBus,
 * which connect() needs to send its settings. What networks() finds out about security decides
 * which settings connect() writes.
 */
#include "wifi/NmWifiClient.h"

#include "wifi/WifiNames.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QUuid>

using NmSettings = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(NmSettings)

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
// The limit holds for each call, not for a whole method; networks() makes several calls for each
// access point, so its waits can add up.
constexpr int kTimeoutMs = 5000;
constexpr quint32 kDeviceTypeWifi = 2;

// A failure or time-out comes back as an error message rather than a reply, so callers that care
// must check the message type.
QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
  message.setArguments(arguments);
  return QDBusConnection::systemBus().call(message, QDBus::Block, kTimeoutMs);
}

// A failed read gives an invalid QVariant, which callers then see as 0, an empty string or an
// empty path.
QVariant property(const QString& path, const QString& interface, const QString& name) {
  const QDBusReply<QDBusVariant> reply =
      call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
  return reply.isValid() ? reply.value().variant() : QVariant();
}

// NetworkManager writes "no object" as the path "/", while a failed read gives an empty path;
// callers therefore test for both.
QString objectPath(const QVariant& value) { return value.value<QDBusObjectPath>().path(); }

QList<QDBusObjectPath> paths(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return {};
  }
  // QtDBus delivers an array of object paths still marshalled, as a QDBusArgument, so it has to be
  // streamed out into a list.
  QList<QDBusObjectPath> list;
  reply.arguments().constFirst().value<QDBusArgument>() >> list;
  return list;
}

// NetworkManager's security flags onto the algorithms the page names.
void classify(WifiNetwork& n, quint32 flags, quint32 wpa, quint32 rsn) {
  using namespace WifiAlgorithm;
  const quint32 pair = rsn != 0 ? rsn : wpa;
  const quint32 pairCipher = (pair & 0x8U) != 0 ? kCipherAes : (pair & 0x2U) != 0 ? kCipherTkip
                             : rsn != 0        ? kCipherAes
                                               : kCipherTkip;
  // Tested before the other key bits: a network with both 0x200 and 0x100 set becomes kAuthWpa2 or
  // kAuthWpa, which connect() refuses.
  if (((wpa | rsn) & 0x200U) != 0) {
    n.auth = rsn != 0 ? kAuthWpa2 : kAuthWpa;
    n.cipher = pairCipher;
  } else if ((rsn & (0x100U | 0x400U)) != 0) {
    n.auth = kAuthWpa2Psk;
    n.cipher = pairCipher;
  } else if ((wpa & 0x100U) != 0) {
    n.auth = kAuthWpaPsk;
    n.cipher = pairCipher;
  } else {
    n.auth = kAuthOpen;
    // With flags 1 and both wpa and rsn 0, the result is kAuthOpen with kCipherWep. WEP thus shows
    // only in the cipher, and connect() has to look there for it.
    n.cipher = (flags & 1U) != 0 ? kCipherWep : kCipherNone;
  }
}

// For example, 70 lies in the range 40 to 90 and gives 7, authenticating. An unreadable state
// arrives as 0 and gives -1.
int pageState(quint32 nmState) {
  if (nmState == 100) return 1;
  if (nmState == 110) return 3;
  if (nmState == 30 || nmState == 120) return 4;
  if (nmState >= 40 && nmState <= 90) return 7;
  if (nmState == 20 || nmState == 10) return 0;
  return -1;
}

// NetworkManager allows several connections with the same id, so without this each connect() under
// one name would leave another copy. The match is on the id alone, whatever the connection's type,
// and all matches are deleted. Connections whose settings cannot be read are left alone.
void deleteConnectionsNamed(const QString& name) {
  const QString kConnection = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
  for (const QDBusObjectPath& path :
       paths(call(kSettingsPath, QStringLiteral("org.freedesktop.NetworkManager.Settings"), QStringLiteral("ListConnections")))) {
    const QDBusReply<NmSettings> current = call(path.path(), kConnection, QStringLiteral("GetSettings"));
    if (current.isValid() && current.value().value(QStringLiteral("connection")).value(QStringLiteral("id")).toString() == name) {
      call(path.path(), kConnection, QStringLiteral("Delete"));
    }
  }
}

} // namespace

std::optional<QList<WifiDevice>> NmWifiClient::devices() const {
  qDBusRegisterMetaType<NmSettings>();
  const QDBusMessage reply = call(kManagerPath, kService, QStringLiteral("GetDevices"));
  // Checked here because paths() returns an empty list for an error as well; this keeps "no
  // answer" apart from "no Wi-Fi device".
  if (reply.type() != QDBusMessage::ReplyMessage) {
    return std::nullopt;
  }
  QList<WifiDevice> found;
  for (const QDBusObjectPath& path : paths(reply)) {
    if (property(path.path(), kDevice, QStringLiteral("DeviceType")).toUInt() == kDeviceTypeWifi) {
      found.append({path.path(), property(path.path(), kDevice, QStringLiteral("Interface")).toString()});
    }
  }
  return found;
}

// The empty map means no scan options. The reply is not examined, so a refused scan is not
// reported, and results have to be fetched later with networks().
void NmWifiClient::requestScan(const WifiDevice& device) const {
  call(device.path, kWireless, QStringLiteral("RequestScan"), {QVariantMap()});
}

QList<WifiNetwork> NmWifiClient::networks(const WifiDevice& device) const {
  QList<WifiNetwork> found;
  for (const QDBusObjectPath& ap : paths(call(device.path, kWireless, QStringLiteral("GetAllAccessPoints")))) {
    WifiNetwork n;
    n.accessPoint = ap.path();
    n.ssid = property(n.accessPoint, kAccessPoint, QStringLiteral("Ssid")).toByteArray();
    n.quality = static_cast<int>(property(n.accessPoint, kAccessPoint, QStringLiteral("Strength")).toUInt());
    classify(n, property(n.accessPoint, kAccessPoint, QStringLiteral("Flags")).toUInt(),
             property(n.accessPoint, kAccessPoint, QStringLiteral("WpaFlags")).toUInt(),
             property(n.accessPoint, kAccessPoint, QStringLiteral("RsnFlags")).toUInt());
    // Networks are merged by SSID bytes, so all hidden ones, whose SSID is empty, share a single
    // entry. The whole entry is replaced by a stronger one, which keeps security and access point
    // path from the same station. With strengths 40, 70 and 70 the second stays.
    auto same = std::find_if(found.begin(), found.end(), [&n](const WifiNetwork& f) { return f.ssid == n.ssid; });
    if (same == found.end()) {
      found.append(n);
    } else if (n.quality > same->quality) {
      *same = n;
    }
  }
  return found;
}

WifiState NmWifiClient::state(const WifiDevice& device) const {
  WifiState result;
  result.state = pageState(property(device.path, kDevice, QStringLiteral("State")).toUInt());
  QString ap = objectPath(property(device.path, kWireless, QStringLiteral("ActiveAccessPoint")));
  // The device may name no access point yet while a connection is being set up. The active
  // connection's SpecificObject then tells which one it is aimed at.
  if (ap.isEmpty() || ap == u'/') {
    const QString active = objectPath(property(device.path, kDevice, QStringLiteral("ActiveConnection")));
    if (!active.isEmpty() && active != u'/') {
      ap = objectPath(property(active, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
                               QStringLiteral("SpecificObject")));
    }
  }
  if (!ap.isEmpty() && ap != u'/') {
    result.connectedSsid = property(ap, kAccessPoint, QStringLiteral("Ssid")).toByteArray();
  }
  return result;
}

// Only deactivates the connection; its stored settings remain. Without an active connection
// nothing is sent.
void NmWifiClient::disconnect(const WifiDevice& device) const {
  const QString active = objectPath(property(device.path, kDevice, QStringLiteral("ActiveConnection")));
  if (active.isEmpty() || active == u'/') {
    return;
  }
  call(kManagerPath, kService, QStringLiteral("DeactivateConnection"), {QVariant::fromValue(QDBusObjectPath(active))});
}

// Builds the settings, removes older connections of the same name, stores the new one and asks for
// its activation. An empty result means that it was stored and activation was requested, not that
// the network has been joined; state() shows how that goes.
std::optional<QString> NmWifiClient::connect(const WifiDevice& device, const WifiNetwork& network,
                                             const QString& name, const QString& passphrase) const {
  using namespace WifiAlgorithm;
  NmSettings settings;
  settings[QStringLiteral("connection")] = {{QStringLiteral("id"), name},
                                            {QStringLiteral("type"), QStringLiteral("802-11-wireless")},
                                            {QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                            {QStringLiteral("autoconnect"), true}};
  // The SSID is passed as a QByteArray because NetworkManager expects raw bytes, not a string.
  QVariantMap wireless{{QStringLiteral("ssid"), network.ssid}, {QStringLiteral("mode"), QStringLiteral("infrastructure")}};
  if (network.ssid.isEmpty()) {
    wireless[QStringLiteral("hidden")] = true;
  }
  settings[QStringLiteral("802-11-wireless")] = wireless;
  // Flags 0: NetworkManager keeps the key in its own system connection store.
  if (network.auth == kAuthWpaPsk || network.auth == kAuthWpa2Psk) {
    // The flags must be unsigned: QtDBus would send a plain 0 as a signed integer, and
    // NetworkManager declares this property as uint32.
    settings[QStringLiteral("802-11-wireless-security")] = {{QStringLiteral("key-mgmt"), QStringLiteral("wpa-psk")},
                                                            {QStringLiteral("psk"), passphrase},
                                                            {QStringLiteral("psk-flags"), 0U}};
  } else if (network.cipher == kCipherWep) {
    settings[QStringLiteral("802-11-wireless-security")] = {{QStringLiteral("key-mgmt"), QStringLiteral("none")},
                                                            {QStringLiteral("wep-key0"), passphrase},
                                                            {QStringLiteral("wep-key-type"), 1U},
                                                            {QStringLiteral("wep-key-flags"), 0U}};
  } else if (network.auth != kAuthOpen) {
    // Returned before anything is deleted, so a stored connection of the same name survives the
    // refusal.
    return QStringLiteral("enterprise networks need a certificate set up by the administrator");
  }
  deleteConnectionsNamed(name);
  const QDBusReply<QDBusObjectPath> added = call(kSettingsPath, QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                                 QStringLiteral("AddConnection"), {QVariant::fromValue(settings)});
  if (!added.isValid()) {
    return added.error().message();
  }
  // The path "/" names no particular access point and leaves the choice to NetworkManager.
  call(kManagerPath, kService, QStringLiteral("ActivateConnection"),
       {QVariant::fromValue(added.value()), QVariant::fromValue(QDBusObjectPath(device.path)),
        QVariant::fromValue(QDBusObjectPath(network.accessPoint.isEmpty() ? QStringLiteral("/") : network.accessPoint))});
  return std::nullopt;
}
