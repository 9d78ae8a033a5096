#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server (pyftpdlib, tests/support/ftpserver.py) on 127.0.0.1 for one test:
// started by start() in a fresh temporary root, killed by the destructor.
class FtpTestServer final {
public:
  FtpTestServer();
  ~FtpTestServer();
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  // Starts the server and waits (up to timeoutMs) until it listens. False with error()
  // set when it could not be started.
  [[nodiscard]] bool start(const QString& user = QStringLiteral("kiosk"),
                           const QString& password = QStringLiteral("s3cr3t"), int timeoutMs = 15000);
  void stop();

  [[nodiscard]] QString host() const { return QStringLiteral("127.0.0.1"); }
  [[nodiscard]] int port() const { return m_port; }
  [[nodiscard]] QString user() const { return m_user; }
  [[nodiscard]] QString password() const { return m_password; }
  [[nodiscard]] QString error() const { return m_error; }

  // The served folder: remote "/a/b" is rootPath() + "/a/b".
  [[nodiscard]] QString rootPath() const { return m_root.path(); }
  [[nodiscard]] QByteArray readRemote(const QString& remotePath) const;

private:
  QTemporaryDir m_root;
  QProcess m_process;
  QString m_user;
  QString m_password;
  QString m_error;
  int m_port = 0;
};
