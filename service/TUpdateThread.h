#pragma once

#include "FtpClient.h"

#include <QThread>

#include <atomic>

class MessageTarget;

// One update check after a login: asks the FTP host's "ravara/<AgentID>/install.xml" for the
// current version and the receipts' advertisement, and downloads a newer update archive with
// its signature "<archive>.sig" into the program folder. The archive is recorded (ServerVersion,
// UpdateFile, Updated, saved at once) only when its signature verifies against the
// UpdatePublicKey setting for its name and version; until then it stays in a temporary file,
// so a failed or forged download never replaces a file of the program folder.
//
// Reports WM_UPDATE_CHECK: 0 with the server version (0: the check failed), 1 with the version
// when a newer one is being downloaded, 2 when that download failed, 3 when it is done.
//
// Runs on its own thread (run()); check() is the same work on the calling thread. Writes the
// configuration through EditClientConfig and saves it from this thread. The owner creates it,
// starts it, and frees it once it has finished; requestStop() cuts a transfer short (the end
// of the station), after which the check reports what it did so far and ends.
class TUpdateThread final : public QThread {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TUpdateThread)

public:
  struct Options {
    FtpEndpoint endpoint;
    bool passive = true;   // linktye 0
    QString agentId;
    QString programFolder; // with its trailing '/'
    QString publicKey;     // base64 Ed25519 public key
    int downloadAttempts = 4;
    qint64 maxArchiveBytes = qint64(1) << 30;
    int connectTimeoutMs = 15000;
    int readTimeoutSec = 30;
  };

  // The station's FTP settings, AgentID, program folder and update key.
  [[nodiscard]] static Options DefaultOptions();

  TUpdateThread(MessageTarget* target, int installedVersion, Options options, QObject* parent = nullptr);
  ~TUpdateThread() override;

  void check();
  void requestStop() { m_stop.store(true); }

protected:
  void run() override { check(); }

private:
  enum class Download { Done, Failed, Refused };
  [[nodiscard]] Download downloadOnce(const FtpClient& ftp, const QString& folder, const QString& name,
                                      int version) const;
  void report(qint64 wParam, qint64 number = 0);

  MessageTarget* m_target;
  int m_installedVersion;
  Options m_options;
  std::atomic<bool> m_stop{false};
};
