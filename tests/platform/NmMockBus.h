/*
 * Starts a D-Bus daemon and a mock NetworkManager as child processes, points this process's system
 * bus at them and offers static helpers that fill and query the mock. The first instance() call
 * does the whole start-up and blocks until the mock owns its bus name or a timeout ends the wait;
 * ready() tells which. The helpers start nothing themselves, so instance() has to run before them
 * and before any other use of QDBusConnection::systemBus().
 */
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <memory>

// A private bus with python3-dbusmock's NetworkManager template on it, given to the process
// as its system bus. Qt keeps the first system bus connection, so one per test program.
class NmMockBus final {
public:
  static NmMockBus& instance() {
    static NmMockBus bus;
    return bus;
  }

  [[nodiscard]] bool ready() const { return m_ready; }

  // A method of the mock's control interface, or of NetworkManager itself.
  static QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.NetworkManager"), path,
                                                          interface, method);
    message.setArguments(arguments);
    return QDBusConnection::systemBus().call(message, QDBus::Block, 5000);
  }

  static QDBusMessage mock(const QString& method, const QVariantList& arguments) {
    return call(QStringLiteral("/org/freedesktop/NetworkManager"), QStringLiteral("org.freedesktop.DBus.Mock"), method,
                arguments);
  }

  static QString addWifiDevice(const QString& name) {
    // The caller gets the first reply argument as text; value(0) on an empty reply is an invalid
    // QVariant and so an empty string.
    return mock(QStringLiteral("AddWiFiDevice"), {name, name, 30U}).arguments().value(0).toString();
  }

  static QString addAccessPoint(const QString& device, const QString& name, const QByteArray& ssid, int strength,
                                quint32 security) {
    // The uchar cast makes the strength travel as a D-Bus byte, where a plain int would go out as
    // a 32-bit integer.
    return mock(QStringLiteral("AddAccessPoint"),
                {device, name, QString::fromUtf8(ssid), QStringLiteral("00:11:22:33:44:55"), 2U, 2412U, 54000U,
                 QVariant::fromValue(static_cast<uchar>(strength)), security})
        .arguments()
        .value(0)
        .toString();
  }

  ~NmMockBus() {
    // The mock goes before the bus it is connected to. m_mock is still null when the daemon
    // printed no address in time.
    for (QProcess* process : {m_mock.get(), m_daemon.get()}) {
      if (process) {
        process->kill();
        process->waitForFinished(3000);
      }
    }
  }

private:
  NmMockBus() {
    m_daemon = std::make_unique<QProcess>();
    // With --nofork the daemon stays this direct child, so kill() reaches it; --print-address=1
    // writes the address to the stdout read below.
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon->waitForReadyRead(10000)) {
      return;
    }
    const QByteArray address = m_daemon->readLine().trimmed();
    // Must be set before the mock starts, as it inherits the environment, and before the first
    // systemBus() call, which connects to this address.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    m_mock = std::make_unique<QProcess>();
    m_mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_mock->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                        QStringLiteral("--system"), QStringLiteral("--template"),
                                                        QStringLiteral("networkmanager")});
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
      // interface() is null without a connection, so isConnected() is tested first.
      if (QDBusConnection::systemBus().isConnected() &&
          QDBusConnection::systemBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager"))) {
        m_ready = true;
        return;
      }
      QThread::msleep(50); // polling the bus until the mock has claimed its name
    }
  }

  std::unique_ptr<QProcess> m_daemon;
  std::unique_ptr<QProcess> m_mock;
  bool m_ready = false;
};
