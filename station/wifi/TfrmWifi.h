#pragma once

#include "wifi/NmWifiClient.h"

#include <QDialog>

#include <functional>
#include <optional>

class IPrompter;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

// "系统设置" / "Wifi设置": the networks the chosen wireless adapter sees, their signal,
// security and cipher, connecting (asking for the key of protected networks) and
// disconnecting through NetworkManager; the state is read again every second. UI thread.
class TfrmWifi final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmWifi)

public:
  struct Hooks {
    // The key for a network; nothing when the operator cancelled. Default: TfrmWifiPWd.
    std::function<std::optional<QString>()> askPassword;
  };

  TfrmWifi(IPrompter& prompter, Hooks hooks, QWidget* parent = nullptr);

  void scan();
  void connectSelected();
  void disconnectAdapter();
  void updateState();
  [[nodiscard]] bool timerRunning() const;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  [[nodiscard]] std::optional<WifiDevice> currentDevice() const;
  void showConnected(bool connected);

  IPrompter& m_prompter;
  Hooks m_hooks;
  NmWifiClient m_client;
  QList<WifiDevice> m_devices;
  QList<WifiNetwork> m_networks;
  QString m_stateText;
  QComboBox* m_cbbCard = nullptr;
  QPushButton* m_btnStatus = nullptr;
  QTreeWidget* m_lstWifi = nullptr;
  QPushButton* m_btnConnect = nullptr;
  QPushButton* m_btnDisconnect = nullptr;
  QLabel* m_lblHint = nullptr;
  QTimer* m_tmrWifi = nullptr;
};
