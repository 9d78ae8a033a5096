/*
 * Takes a waiting update through fixed stages: check the configuration, verify the signature,
 * unpack to a staging folder, move the files in, record the version. A stage that fails returns
 * its reason at once, and the program's files are not touched before the move. After it, the order
 * is apply, save, then commit or roll back, since the replaced files are needed until config.dat
 * is saved.
 */
#include "DownloadedUpdate.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "ServiceSettings.h"
#include "StagedInstall.h"
#include "UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace DownloadedUpdate {
namespace {

// Working folders sit beside the program folder, on its file system, so every move is a rename.
QString besideProgram(const QString& programFolder, const QString& what) {
  // cleanPath drops a trailing slash, which would leave fileName empty. For /opt/prog/ and staging
  // the result is /opt/.prog-staging-XXXXXX, and QTemporaryDir fills in the X's.
  const QFileInfo folder(QDir::cleanPath(programFolder));
  return folder.absolutePath() + QStringLiteral("/.") + folder.fileName() + u'-' + what + QStringLiteral("-XXXXXX");
}

} // namespace

std::optional<QString> Install(const QString& programFolder,
                               const std::function<void(const UpdateArchive::Progress&)>& progress) {
  const QDir program(programFolder);
  if (!program.exists(QStringLiteral("config.dat"))) {
    return QStringLiteral("config.dat is missing");
  }
  LoadConfig();
  // This copy keeps the old values, which are needed again if the new version cannot be saved.
  const TClientConfig config = ClientConfigSnapshot();
  if (!config.Updated) {
    return QStringLiteral("no update is waiting");
  }
  const QString archive = program.filePath(config.UpdateFile);
  if (config.UpdateFile.isEmpty() || !QFileInfo(archive).isFile()) {
    return QStringLiteral("the update archive \"%1\" is missing").arg(config.UpdateFile);
  }
  // Runs before unpacking, so an archive whose signature does not fit is never extracted.
  if (const auto failure = UpdateSignature::VerifyUpdateArchiveFile(archive, archive + QStringLiteral(".sig"),
                                                                     config.UpdateFile, config.ServerVersion,
                                                                     ServiceSettings().UpdatePublicKey)) {
    return QStringLiteral("%1 is not installed: %2").arg(config.UpdateFile, *failure);
  }

  // Both folders are removed when the function returns, whatever the outcome. They are declared
  // before the StagedInstall, so they outlive it.
  QTemporaryDir staging(besideProgram(programFolder, QStringLiteral("staging")));
  QTemporaryDir backup(besideProgram(programFolder, QStringLiteral("replaced")));
  if (!staging.isValid() || !backup.isValid()) {
    return QStringLiteral("cannot create a working folder beside the program folder");
  }
  const UpdateArchive::Result unpacked = UpdateArchive::Extract(archive, staging.path(), progress);
  if (!unpacked.ok()) {
    return config.UpdateFile + QStringLiteral(": ") + unpacked.error;
  }
  StagedInstall install(staging.path(), program.absolutePath(), backup.path());
  if (auto failure = install.apply(unpacked.files)) {
    return config.UpdateFile + QStringLiteral(": ") + *failure;
  }
  EditClientConfig([](TClientConfig& c) {
    c.SoftVersion = c.ServerVersion;
    c.Updated = false;
    c.UpdateFile.clear();
  });
  if (!SaveConfig()) {
    install.rollback();
    // The edit above already changed the configuration in memory, so rolling back the files alone
    // would leave it claiming the new version.
    EditClientConfig([&config](TClientConfig& c) {
      c.SoftVersion = config.SoftVersion;
      c.Updated = config.Updated;
      c.UpdateFile = config.UpdateFile;
    });
    return QStringLiteral("the new version cannot be recorded in config.dat");
  }
  install.commit();
  return std::nullopt;
}

} // namespace DownloadedUpdate
