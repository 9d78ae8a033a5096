#pragma once

#include "FtpEndpoint.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

#include <functional>
#include <memory>

struct FtpOptions {
  bool passive = true;                     // active mode sends EPRT/PORT with activeAddress
  QString activeAddress = QStringLiteral("-"); // "-": the control connection's own address
  bool createMissingDirs = true;           // MKD and CWD again when changing into a folder fails
  int connectTimeoutMs = 15000;
  // No server reply and no transfer progress for this long ends the operation. Keep it well
  // above a server's delay after a wrong password (pyftpdlib waits 3 s by default).
  int readTimeoutSec = 30;
  // true: the calls of one client share one control connection (one login for an enter,
  // SIZE, DELE, APPE sequence); the client then belongs to one thread.
  bool keepConnection = false;
  // Called while uploading; returning false cancels the transfer.
  std::function<bool(qint64 sent, qint64 total)> progress;
  // Called while downloading or listing; returning false cancels the transfer.
  std::function<bool(qint64 received, qint64 total)> downloadProgress;
};

struct FtpResult {
  int curlCode = 0;    // CURLcode; 0 is success
  QString errorText;   // empty on success; never contains the password
  qint64 size = -1;    // remoteSize: the file's size
  qint64 bytesSent = 0;

  [[nodiscard]] bool ok() const { return curlCode == 0; }
  bool tooLarge = false; // a download or listing went past the caller's limit
  // remoteSize/deleteFile of a file that is not there.
  [[nodiscard]] bool notFound() const;
};

// FTP operations over libcurl, one fresh connection per call unless the options keep one.
// Without a kept connection the object only holds settings, so one instance may be used from
// several threads at once; each call blocks its thread until done or timed out.
//
// Folders are given as "a/b/" (relative to the login folder) or "/a/b" (absolute); each
// name is sent as it is, percent-encoded in the URL, so names cannot climb out of it.
class FtpClient final {
public:
  explicit FtpClient(FtpEndpoint endpoint, FtpOptions options = {});

  // APPE: adds bytes to the end of remoteDir/name, creating the file (and folders) if needed.
  [[nodiscard]] FtpResult appendFile(const QString& remoteDir, const QString& name, const QByteArray& bytes) const;
  // STOR: replaces remoteDir/name with bytes.
  [[nodiscard]] FtpResult storeFile(const QString& remoteDir, const QString& name, const QByteArray& bytes) const;
  // SIZE of remoteDir/name in result.size; notFound() when there is no such file.
  [[nodiscard]] FtpResult remoteSize(const QString& remoteDir, const QString& name) const;
  // DELE of an absolute path ("/uploads/x/y.jpg").
  [[nodiscard]] FtpResult deleteFile(const QString& absolutePath) const;
  // Logs in and changes into remoteDir, creating it (MKD) only when changing into it fails
  // and the options allow it.
  [[nodiscard]] FtpResult enterFolder(const QString& remoteDir) const;
  // NLST of remoteDir into names (server text as UTF-8, one name a line). A listing longer
  // than maxBytes fails with tooLarge set.
  [[nodiscard]] FtpResult listNames(const QString& remoteDir, QStringList& names, qint64 maxBytes = 1 << 20) const;
  // RETR of remoteDir/name, written to sink as it arrives. A file longer than maxBytes fails
  // with tooLarge set; the sink then holds a part of it, which the caller discards.
  [[nodiscard]] FtpResult download(const QString& remoteDir, const QString& name, QIODevice& sink,
                                   qint64 maxBytes) const;

  [[nodiscard]] const FtpEndpoint& endpoint() const { return m_endpoint; }
  [[nodiscard]] const FtpOptions& options() const { return m_options; }

  struct Connection; // the libcurl handles behind a call; opaque outside FtpClient.cpp

private:
  FtpResult upload(const QString& remoteDir, const QString& name, const QByteArray& bytes, bool append) const;

  FtpEndpoint m_endpoint;
  FtpOptions m_options;
  std::shared_ptr<Connection> m_kept; // the kept connection, when keepConnection
};
