/*
 * Looks on the FTP server for a newer program version and downloads its archive into the program
 * folder. check goes from the login folder to the agent's folder, reads install.xml there,
 * compares versions and calls downloadOnce until an attempt succeeds, is refused or the attempts
 * run out. Results go to the target as WM_UPDATE_CHECK: 0 for a failed step or the version found,
 * 1 when a download starts, 2 when it fails and 3 when the archive is in place. m_stop is polled
 * during downloads and between attempts.
 */
#include "TUpdateThread.h"

#include "AtomicFile.h"
#include "ClientConfig.h"
#include "ConfigStore.h"
#include "FtpInfo.h"
#include "InstallXml.h"
#include "MessageTarget.h"
#include "OperationLog.h"
#include "ProgramFolder.h"
#include "ServiceSettings.h"
#include "UpdateSignature.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>

#include <filesystem>
#include <unistd.h>

namespace {

const QString kLogAction = QStringLiteral("检查软件更新");
const QString kInstallXml = QStringLiteral("install.xml");

void logFailure(const QString& detail) {
  AddLog(kLogAction, kLogFailed + detail, 0);
}

} // namespace

TUpdateThread::Options TUpdateThread::DefaultOptions() {
  const TFtpInfo& ftp = FtpInfo();
  Options options;
  options.endpoint = FtpEndpoint{ftp.host, ftp.port, ftp.user, ftp.password};
  // Transfers are passive only when linktye is 0.
  options.passive = ftp.linktye == 0;
  options.agentId = ClientConfigSnapshot().AgentID;
  options.programFolder = ProgramFolder();
  options.publicKey = ServiceSettings().UpdatePublicKey;
  return options;
}

TUpdateThread::TUpdateThread(MessageTarget* target, int installedVersion, Options options, QObject* parent)
    : QThread(parent), m_target(target), m_installedVersion(installedVersion), m_options(std::move(options)) {
  setObjectName(QStringLiteral("TUpdateThread"));
}

TUpdateThread::~TUpdateThread() {
  // Destroying a QThread that still runs is fatal, so the destructor asks for the stop and blocks
  // until the thread has ended.
  requestStop();
  wait();
}

void TUpdateThread::report(qint64 wParam, qint64 number) {
  m_target->send(WindowMessage::WM_UPDATE_CHECK, wParam, MessagePayload::fromNumber(number));
}

void TUpdateThread::check() {
  FtpOptions ftpOptions;
  ftpOptions.passive = m_options.passive;
  ftpOptions.createMissingDirs = false;
  ftpOptions.connectTimeoutMs = m_options.connectTimeoutMs;
  ftpOptions.readTimeoutSec = m_options.readTimeoutSec;
  ftpOptions.downloadProgress = [this](qint64, qint64) { return !m_stop.load(); };
  const FtpClient ftp(m_options.endpoint, ftpOptions);

  // Connect and log in.
  if (!ftp.enterFolder(QString()).ok()) {
    report(0);
    return;
  }
  // Without "ravara" the check goes on in the login folder, as the server may be laid out so.
  QString base = QStringLiteral("ravara/");
  if (!ftp.enterFolder(base).ok()) {
    report(0);
    base.clear();
  }
  // Removed only after a successful login, so a failed connection keeps the earlier file, while a
  // check that finds no install.xml leaves none behind.
  QFile::remove(m_options.programFolder + kInstallXml);

  QStringList names;
  if (!ftp.listNames(base, names).ok()) {
    report(0);
    return;
  }
  // An agent without a folder is no error: the check ends without a message. The name must match
  // in letter case.
  if (!names.contains(m_options.agentId)) {
    return;
  }
  const QString folder = base + m_options.agentId + u'/';
  if (!ftp.enterFolder(folder).ok() || !ftp.listNames(folder, names).ok()) {
    report(0);
    return;
  }
  if (!names.contains(kInstallXml)) {
    return;
  }
  QByteArray xmlBytes;
  QBuffer xmlBuffer(&xmlBytes);
  xmlBuffer.open(QIODevice::WriteOnly);
  const FtpResult xmlDownload = ftp.download(folder, kInstallXml, xmlBuffer, kMaxInstallXmlBytes);
  if (!xmlDownload.ok()) {
    // Only an oversized file is logged; other download errors are just reported.
    if (xmlDownload.tooLarge) {
      logFailure(QStringLiteral("install.xml ") + xmlDownload.errorText);
    }
    report(0);
    return;
  }
  (void)AtomicFile::write(m_options.programFolder + kInstallXml, xmlBytes);

  // Parses the bytes in memory, so the check goes on even when the copy on disk could not be
  // written.
  const InstallXml install = ReadInstallXml(xmlBytes);
  if (install.kind == InstallXml::Kind::Empty) {
    return;
  }
  if (install.kind == InstallXml::Kind::Refused) {
    logFailure(QStringLiteral("install.xml: ") + install.reason);
    report(0);
    return;
  }
  // Saved before the versions are compared, so the advert text and server version are updated even
  // when there is nothing to download.
  EditClientConfig([&install](TClientConfig& config) {
    config.AdText = install.ad;
    config.ServerVersion = install.version;
  });
  (void)SaveConfig();
  report(0, install.version);

  // Equal versions stop here too: with 12 installed, 12 on the server ends the check and 13 goes
  // on.
  if (m_installedVersion >= install.version) {
    return;
  }
  // The name becomes part of a local path in downloadOnce, so it must not carry a folder of its
  // own.
  if (!IsPlainArchiveName(install.download)) {
    logFailure(QStringLiteral("install.xml names no plain archive file: ") + install.download.left(80));
    report(2);
    return;
  }
  report(1, install.version);
  Download outcome = Download::Failed;
  // Only Failed is tried again; Refused ends the loop at once. A stop request after a failed
  // attempt also ends it, and is reported as 2.
  for (int attempt = 0; attempt < m_options.downloadAttempts && outcome == Download::Failed && !m_stop.load();
       ++attempt) {
    outcome = downloadOnce(ftp, folder, install.download, install.version);
  }
  if (outcome != Download::Done) {
    report(2);
    return;
  }
  // Updated is set only now, when both the archive and its signature are under their final names.
  EditClientConfig([&install](TClientConfig& config) {
    config.ServerVersion = install.version;
    config.UpdateFile = install.download;
    config.Updated = true;
  });
  (void)SaveConfig();
  AddLog(kLogAction, kLogSucceeded + QStringLiteral("下载升级包 %1，版本号：%2").arg(install.download).arg(install.version), 1);
  report(3);
}

TUpdateThread::Download TUpdateThread::downloadOnce(const FtpClient& ftp, const QString& folder, const QString& name,
                                                    int version) const {
  const QString signatureName = name + QStringLiteral(".sig");
  QByteArray signature;
  QBuffer signatureBuffer(&signature);
  signatureBuffer.open(QIODevice::WriteOnly);
  // The signature comes first because it is small: when it is missing or over 4096 bytes, the
  // archive is not fetched at all.
  const FtpResult signatureDownload = ftp.download(folder, signatureName, signatureBuffer, 4096);
  if (signatureDownload.notFound() || signatureDownload.tooLarge) {
    logFailure(QStringLiteral("升级包 %1 没有可用的签名文件").arg(name));
    return Download::Refused;
  }
  if (!signatureDownload.ok()) {
    return Download::Failed;
  }

  // The download lands in a temporary file beside its final place and replaces an older file
  // of that name only once its signature verified.
  QTemporaryFile part(m_options.programFolder + name + QStringLiteral(".XXXXXX.part"));
  if (!part.open()) {
    logFailure(QStringLiteral("无法写入 ") + part.fileTemplate());
    return Download::Failed;
  }
  const FtpResult archiveDownload = ftp.download(folder, name, part, m_options.maxArchiveBytes);
  if (archiveDownload.tooLarge) {
    logFailure(QStringLiteral("升级包 %1 ").arg(name) + archiveDownload.errorText);
    return Download::Refused;
  }
  // flush empties Qt's buffer, so the verification, which opens the file by name, sees every byte;
  // fsync puts the data on disk before the rename makes it visible.
  if (!archiveDownload.ok() || !part.flush() || ::fsync(part.handle()) != 0) {
    return Download::Failed;
  }
  if (const auto failure =
          UpdateSignature::VerifyUpdateArchive(part.fileName(), name, version, signature, m_options.publicKey)) {
    logFailure(QStringLiteral("升级包 %1 签名校验失败: ").arg(name) + *failure);
    return Download::Refused;
  }
  // Written before the rename, so the new archive does not appear ahead of its signature.
  if (!AtomicFile::write(m_options.programFolder + signatureName, signature)) {
    return Download::Failed;
  }
  std::error_code error;
  // Both names are in the same folder, so the rename replaces an older archive in one step;
  // QFile::rename would refuse an existing target.
  std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                          QFile::encodeName(m_options.programFolder + name).toStdString(), error);
  if (error) {
    logFailure(QStringLiteral("无法保存升级包 %1").arg(name));
    return Download::Failed;
  }
  // Every earlier return lets QTemporaryFile delete the partial download; the finished file has
  // moved, so that clean-up is switched off.
  part.setAutoRemove(false);
  return Download::Done;
}
