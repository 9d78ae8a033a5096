#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The station's Wi-Fi seam on NetworkManager over the system D-Bus (QtDBus, no command
// output parsing). Keys go into NetworkManager's own system connection, flagged as owned by
// NetworkManager, and nowhere else. Blocking calls with a short time-out; UI thread.
struct WifiDevice {
  QString path;      // D-Bus object of the device
  QString interface; // "wlan0"
};

struct WifiNetwork {
  QByteArray ssid;   // empty: a hidden network
  int quality = 0;   // 0..100
  quint32 auth = 0;  // WifiAlgorithm numbers
  quint32 cipher = 0;
  QString accessPoint;
};

// The interface states the Wi-Fi page knows: 0 not ready, 1 connected, 3 disconnecting,
// 4 disconnected, 6 discovering, 7 authenticating; -1 when NetworkManager's state has no match.
struct WifiState {
  int state = -1;
  QByteArray connectedSsid;
};

class NmWifiClient final {
public:
  // The Wi-Fi devices; nothing when NetworkManager cannot be reached.
  [[nodiscard]] std::optional<QList<WifiDevice>> devices() const;
  void requestScan(const WifiDevice& device) const;
  // One entry per SSID text, the strongest access point's.
  [[nodiscard]] QList<WifiNetwork> networks(const WifiDevice& device) const;
  [[nodiscard]] WifiState state(const WifiDevice& device) const;
  void disconnect(const WifiDevice& device) const;
  // Adds a system connection named `name` for the network (with the pass phrase for the
  // personal modes) and activates it on the device. The error text, or nothing.
  [[nodiscard]] std::optional<QString> connect(const WifiDevice& device, const WifiNetwork& network,
                                               const QString& name, const QString& passphrase) const;
};
