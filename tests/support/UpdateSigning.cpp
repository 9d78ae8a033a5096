/*
 * Runs a Python signing script as a child process: sign and publish only assemble a command line
 * and hand it to one shared runner. The public test key comes from a file kept below the script's
 * own folder. Nothing is remembered between calls, and trouble shows only in the return value, as
 * false or an empty key.
 */
#include "UpdateSigning.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace UpdateSigning {
namespace {

const QString kHelper = QStringLiteral(ORTIVO_SIGN_UPDATE);

bool runHelper(const QStringList& arguments) {
  QProcess helper;
  helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  helper.start(QStringLiteral("/usr/bin/python3"), QStringList{kHelper} + arguments);
  // A helper that cannot start, runs past 30 seconds, crashes or exits with a non-zero code counts
  // as failed.
  return helper.waitForFinished(30000) && helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
}

} // namespace

QString testPublicKey() {
  QFile file(QFileInfo(kHelper).absolutePath() + QStringLiteral("/keys/update-test.pub"));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromLatin1(file.readAll()).trimmed();
}

bool sign(const QString& archivePath, int version, const QString& name) {
  QStringList arguments{QStringLiteral("sign"), QStringLiteral("--version"), QString::number(version)};
  if (!name.isEmpty()) {
    arguments << QStringLiteral("--name") << name;
  }
  return runHelper(arguments << archivePath);
}

bool publish(const QString& ftpRoot, const QString& archivePath, int version, const QString& agent, const QString& ad) {
  return runHelper({QStringLiteral("publish"), QStringLiteral("--ftp-root"), ftpRoot, QStringLiteral("--version"),
                    QString::number(version), QStringLiteral("--agent"), agent, QStringLiteral("--ad"), ad,
                    archivePath});
}

} // namespace UpdateSigning
