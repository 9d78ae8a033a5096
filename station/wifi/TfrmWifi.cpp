/*
 * Lists the wireless adapters and the networks of the chosen one, and connects or disconnects that
 * adapter. scan() rebuilds m_devices and m_networks together with the box and the list that show
 * them, and the other methods find their target by the index selected there. A timer calls
 * updateState() each second to bring the hint and the buttons in line with the adapter. Scanning,
 * connecting and disconnecting stop that timer first and start it again when they are through,
 * unless a scan finds no adapter.
 */
#include "wifi/TfrmWifi.h"

#include "shell/IPrompter.h"
#include "wifi/TfrmWifiPWd.h"
#include "wifi/WifiNames.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");

// States without a text, such as 2 and 5, give an empty string, which tells updateState() to keep
// the text it has.
QString stateText(int state) {
  switch (state) {
  case 0: return QStringLiteral(" 无线网络未准备好 ");
  case 1: return QStringLiteral(" 已连接到无线网络  ");
  case 3: return QStringLiteral(" 正在断开无线网络连");
  case 4: return QStringLiteral(" 无线网络已断开连接");
  case 6: return QStringLiteral(" 正在搜索无线网线");
  case 7: return QStringLiteral(" 正在验证网络 ");
  default: return {};
  }
}

// The two pre-shared key modes need a key whatever the cipher. An open network needs one only if
// it has a cipher, as with WEP; the rest connect with an empty key.
bool needsKey(const WifiNetwork& n) {
  using namespace WifiAlgorithm;
  return n.auth == kAuthWpaPsk || n.auth == kAuthWpa2Psk || (n.auth == kAuthOpen && n.cipher != kCipherNone);
}

} // namespace

TfrmWifi::TfrmWifi(IPrompter& prompter, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_hooks(std::move(hooks)) {
  if (!m_hooks.askPassword) {
    // A cancelled dialog gives no value, which connectSelected() tells apart from an empty
    // password.
    m_hooks.askPassword = [this]() -> std::optional<QString> {
      TfrmWifiPWd dialog(this);
      if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
      }
      return dialog.password();
    };
  }
  setObjectName(QStringLiteral("TfrmWifi"));
  setWindowTitle(QStringLiteral("系统设置"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFixedSize(910, 450);
  auto* outer = new QVBoxLayout(this);
  auto* page = new QGroupBox(QStringLiteral("Wifi设置"), this);
  outer->addWidget(page);
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel(QStringLiteral("无线网卡:"), page), 0, 0);
  m_cbbCard = new QComboBox(page);
  m_cbbCard->setObjectName(QStringLiteral("cbbCard"));
  grid->addWidget(m_cbbCard, 0, 1, 1, 2);
  m_btnStatus = new QPushButton(QStringLiteral("网络未连接"), page);
  m_btnStatus->setObjectName(QStringLiteral("btnStatus"));
  grid->addWidget(m_btnStatus, 0, 3);
  m_lstWifi = new QTreeWidget(page);
  m_lstWifi->setObjectName(QStringLiteral("lstWifi"));
  m_lstWifi->setRootIsDecorated(false);
  m_lstWifi->setHeaderLabels({QStringLiteral("网络名称"), QStringLiteral("信号强度"), QStringLiteral("安全模式"),
                              QStringLiteral("加密类型")});
  m_lstWifi->setColumnWidth(0, 150);
  m_lstWifi->setColumnWidth(1, 160);
  m_lstWifi->setStyleSheet(QStringLiteral("QTreeView::item { height: 16px; }"));
  grid->addWidget(m_lstWifi, 1, 0, 1, 4);
  auto* btnScan = new QPushButton(QStringLiteral("扫描"), page);
  btnScan->setObjectName(QStringLiteral("btnScan"));
  m_btnConnect = new QPushButton(QStringLiteral("连接"), page);
  m_btnConnect->setObjectName(QStringLiteral("btnconnected"));
  m_btnConnect->setEnabled(false);
  m_btnDisconnect = new QPushButton(QStringLiteral("断开"), page);
  m_btnDisconnect->setObjectName(QStringLiteral("btndisconnected"));
  m_btnDisconnect->setEnabled(false);
  grid->addWidget(btnScan, 2, 1);
  grid->addWidget(m_btnConnect, 2, 2);
  grid->addWidget(m_btnDisconnect, 2, 3);
  m_lblHint = new QLabel(page);
  m_lblHint->setObjectName(QStringLiteral("lblHint"));
  grid->addWidget(m_lblHint, 3, 0, 1, 4);
  // Not started here: scan() starts it once it has found an adapter.
  m_tmrWifi = new QTimer(this);
  m_tmrWifi->setObjectName(QStringLiteral("tmrWifi"));
  m_tmrWifi->setInterval(1000);
  connect(m_tmrWifi, &QTimer::timeout, this, &TfrmWifi::updateState);
  connect(btnScan, &QPushButton::clicked, this, &TfrmWifi::scan);
  connect(m_btnConnect, &QPushButton::clicked, this, &TfrmWifi::connectSelected);
  connect(m_btnDisconnect, &QPushButton::clicked, this, &TfrmWifi::disconnectAdapter);
  // The scan comes first because updateState() needs a current device and returns without one.
  scan();
  updateState();
}

bool TfrmWifi::timerRunning() const { return m_tmrWifi->isActive(); }

void TfrmWifi::closeEvent(QCloseEvent* event) {
  // A closed dialog must not go on asking the adapter each second.
  m_tmrWifi->stop();
  QDialog::closeEvent(event);
}

std::optional<WifiDevice> TfrmWifi::currentDevice() const {
  const int index = m_cbbCard->currentIndex();
  // The index is -1 while the box is empty; the upper check guards against a box and m_devices
  // that do not match.
  if (index < 0 || index >= m_devices.size()) {
    return std::nullopt;
  }
  return m_devices[index];
}

void TfrmWifi::scan() {
  // Keeps the poll away while the lists are rebuilt and while the message below is open.
  m_tmrWifi->stop();
  // Has to be read before clear(), which sets the index to -1.
  const int chosen = std::max(0, m_cbbCard->currentIndex());
  m_lstWifi->clear();
  m_cbbCard->clear();
  m_networks.clear();
  const auto devices = m_client.devices();
  if (!devices || devices->isEmpty()) {
    m_devices.clear();
    m_prompter.information(kHint, QStringLiteral("枚举设备失败"));
    // The timer stays off here, as there is no adapter to ask.
    return;
  }
  m_devices = *devices;
  m_tmrWifi->start();
  for (const WifiDevice& device : m_devices) {
    m_cbbCard->addItem(device.interface);
  }
  // Keeps the former choice by position, not by name, within the new list: with index 2 chosen and
  // two adapters left, 1 is selected.
  m_cbbCard->setCurrentIndex(std::min(chosen, static_cast<int>(m_devices.size()) - 1));
  // The dereference holds because the device list is not empty here and the index was just set
  // within it.
  m_client.requestScan(*currentDevice());
  m_networks = m_client.networks(*currentDevice());
  // List rows are added in the order of m_networks and are not sorted; connectSelected() uses the
  // row number as an index into it, so the two must stay aligned.
  for (const WifiNetwork& network : m_networks) {
    // A network that hides its name reports an empty SSID and gets a placeholder.
    const QString name = network.ssid.isEmpty() ? QStringLiteral("未知网络") : QString::fromUtf8(network.ssid);
    auto* item = new QTreeWidgetItem({name, QString(), AuthAlgorithmText(network.auth), CipherAlgorithmText(network.cipher)});
    item->setFont(0, QFont(QStringLiteral("Tahoma"), 12));
    m_lstWifi->addTopLevelItem(item);
    auto* bar = new QProgressBar(m_lstWifi);
    bar->setRange(0, 100);
    bar->setValue(network.quality);
    bar->setMaximumHeight(16);
    // The item must already be in the tree, or the bar would have no cell to go into.
    m_lstWifi->setItemWidget(item, 1, bar);
  }
}

void TfrmWifi::updateState() {
  const auto device = currentDevice();
  if (!device) {
    return;
  }
  const WifiState state = m_client.state(*device);
  const QString text = stateText(state.state);
  // A state without a text leaves the last one standing: the sequence 6, 5, 7 shows the text of 6
  // twice and then that of 7.
  if (!text.isEmpty()) {
    m_stateText = text;
  }
  m_lblHint->setText(m_stateText + QStringLiteral("：") + QString::fromUtf8(state.connectedSsid));
  // Only state 1 counts as connected; in the states between, Connect is enabled and Disconnect is
  // not.
  showConnected(state.state == 1);
}

void TfrmWifi::showConnected(bool connected) {
  m_btnConnect->setEnabled(!connected);
  m_btnDisconnect->setEnabled(connected);
  m_btnStatus->setText(connected ? QStringLiteral("已连接到网络") : QStringLiteral("网络未连接"));
}

void TfrmWifi::connectSelected() {
  // With nothing selected this gives -1, and the method returns before it touches the timer or the
  // connection.
  const int row = m_lstWifi->indexOfTopLevelItem(m_lstWifi->currentItem());
  const auto device = currentDevice();
  if (row < 0 || row >= m_networks.size() || !device) {
    return;
  }
  // Stopped so that a poll does not reset the buttons while the password is being asked. Both ways
  // out below must start it again.
  m_tmrWifi->stop();
  // The adapter is told to disconnect before the password is asked, so a cancelled entry does not
  // bring the former connection back.
  m_client.disconnect(*device);
  // A copy, so the entry stays valid even if m_networks changes while the password dialog runs its
  // own event loop.
  const WifiNetwork network = m_networks[row];
  const QString name = network.ssid.isEmpty() ? QStringLiteral("其它网络") : QString::fromUtf8(network.ssid);
  QString key;
  if (needsKey(network)) {
    const auto entered = m_hooks.askPassword();
    if (!entered) {
      m_btnConnect->setEnabled(true);
      m_tmrWifi->start();
      return;
    }
    key = *entered;
  }
  // A set result means failure. On success nothing is shown here; the next poll updates the hint
  // and the buttons.
  if (m_client.connect(*device, network, name, key)) {
    // Not the reason: it may quote the settings, and the settings hold the key.
    m_prompter.information(kHint, QStringLiteral("无法连接到网络"));
    m_btnConnect->setEnabled(true);
  }
  m_tmrWifi->start();
}

void TfrmWifi::disconnectAdapter() {
  const auto device = currentDevice();
  m_tmrWifi->stop();
  if (device) {
    m_client.disconnect(*device);
  }
  // Both buttons are enabled for now; with an adapter present, the next poll, a second later,
  // settles which one stays so.
  m_btnDisconnect->setEnabled(true);
  m_btnConnect->setEnabled(true);
  m_btnStatus->setText(QStringLiteral("网络未连接"));
  m_tmrWifi->start();
}
