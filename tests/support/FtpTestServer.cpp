/*
 * Runs an FTP server script as a child process and learns its port from the child's standard
 * output. start() hands over the folder, user and password, then reads lines until one announces
 * the port; a child that exits or stays silent has its output put into error(). stop() kills the
 * child and resets the port, and the destructor calls it.
 */
#include "FtpTestServer.h"

#include <QDeadlineTimer>
#include <QFile>

#ifndef ORTIVO_TEST_SUPPORT_DIR
#error "ORTIVO_TEST_SUPPORT_DIR must name tests/support"
#endif

FtpTestServer::FtpTestServer() { m_process.setProcessChannelMode(QProcess::SeparateChannels); }

FtpTestServer::~FtpTestServer() { stop(); }

bool FtpTestServer::start(const QString& user, const QString& password, int timeoutMs) {
  m_user = user;
  m_password = password;
  if (!m_root.isValid()) {
    m_error = QStringLiteral("no temporary folder: %1").arg(m_root.errorString());
    return false;
  }
  // Debian's interpreter: another python3 on PATH may not see python3-pyftpdlib.
  m_process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(ORTIVO_TEST_SUPPORT_DIR "/ftpserver.py"), m_root.path(), user, password});
  if (!m_process.waitForStarted(timeoutMs)) {
    m_error = m_process.errorString();
    return false;
  }
  const QDeadlineTimer deadline(timeoutMs);
  QByteArray output;
  while (!deadline.hasExpired()) {
    // Buffered lines are taken before the state check, so what an already exited child printed
    // still reaches the error text.
    if (m_process.canReadLine()) {
      const QByteArray line = m_process.readLine().trimmed();
      if (line.startsWith("PORT ")) {
        // "PORT 2121" without its first five characters gives 2121.
        m_port = line.mid(5).toInt();
        return m_port > 0;
      }
      output += line + '\n';
      continue;
    }
    if (m_process.state() != QProcess::Running) {
      break;
    }
    // At least 1 ms, because waitForReadyRead() takes -1 as no limit.
    m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
  }
  m_error = QStringLiteral("FTP server did not start: %1%2")
                .arg(QString::fromLocal8Bit(output), QString::fromLocal8Bit(m_process.readAllStandardError()));
  stop();
  return false;
}

void FtpTestServer::stop() {
  if (m_process.state() != QProcess::NotRunning) {
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  m_port = 0;
}

QByteArray FtpTestServer::readRemote(const QString& remotePath) const {
  QFile file(m_root.path() + u'/' + remotePath);
  // A file that cannot be opened gives the same empty result as an empty file.
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}
