/*
 * Installs files by renaming them and keeps enough records to undo it. apply() hands each path to
 * moveOne(), which checks the folders on the way, moves an existing file to the backup and renames
 * the staged one into its place. m_moved and m_createdFolders record what was done, and after the
 * first failure rollback() works through both.
 */
#include "StagedInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString& path) {
  return fs::path(QFile::encodeName(path).toStdString());
}

// A rename does not copy, so it fails across file systems; the error_code overload reports that as
// false instead of throwing.
bool renamePath(const QString& from, const QString& to) {
  std::error_code error;
  fs::rename(nativePath(from), nativePath(to), error);
  return !error;
}

} // namespace

StagedInstall::StagedInstall(QString stagingFolder, QString programFolder, QString backupFolder)
    : m_staging(std::move(stagingFolder)), m_program(std::move(programFolder)), m_backup(std::move(backupFolder)) {}

std::optional<QString> StagedInstall::apply(const QStringList& files) {
  for (const QString& relative : files) {
    if (auto failure = moveOne(relative)) {
      rollback();
      return failure;
    }
  }
  return std::nullopt;
}

std::optional<QString> StagedInstall::moveOne(const QString& relative) {
  const QDir program(m_program);
  // Each folder on the way must be a real folder of the program folder, never a link out of it.
  const QStringList segments = relative.split(u'/');
  QString walked;
  for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
    walked += (walked.isEmpty() ? QString() : QStringLiteral("/")) + segments[i];
    std::error_code error;
    // symlink_status does not follow the last segment, and the earlier segments were checked in
    // previous rounds, so a link shows up as a link.
    const fs::file_status status = fs::symlink_status(nativePath(program.filePath(walked)), error);
    if (fs::is_symlink(status)) {
      return QStringLiteral("\"%1\" is a link").arg(walked);
    }
    if (!fs::exists(status)) {
      if (!program.mkdir(walked)) {
        return QStringLiteral("cannot create the folder \"%1\"").arg(walked);
      }
      // Prepending puts the deepest folder first: for a/b/c.txt with both folders new the list
      // becomes a/b, a, the order in which rollback() can remove them.
      m_createdFolders.prepend(walked);
    } else if (!fs::is_directory(status)) {
      return QStringLiteral("\"%1\" is not a folder").arg(walked);
    }
  }
  const QString target = program.filePath(relative);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(nativePath(target), error);
  Moved moved{relative, false};
  if (fs::exists(status) || fs::is_symlink(status)) {
    if (fs::is_directory(status)) {
      return QStringLiteral("\"%1\" is a folder").arg(relative);
    }
    const QString kept = QDir(m_backup).filePath(relative);
    if (!QDir().mkpath(QFileInfo(kept).path()) || !renamePath(target, kept)) {
      return QStringLiteral("cannot set \"%1\" aside").arg(relative);
    }
    moved.replaced = true;
  }
  if (!renamePath(QDir(m_staging).filePath(relative), target)) {
    // This file is not in m_moved yet, so rollback() would not restore it; its backup has to go
    // back here.
    if (moved.replaced) {
      (void)renamePath(QDir(m_backup).filePath(relative), target);
    }
    return QStringLiteral("cannot move \"%1\" into place").arg(relative);
  }
  m_moved.append(moved);
  return std::nullopt;
}

void StagedInstall::rollback() {
  const QDir program(m_program);
  for (auto it = m_moved.crbegin(); it != m_moved.crend(); ++it) {
    const QString target = program.filePath(it->relative);
    QFile::remove(target);
    if (it->replaced) {
      (void)renamePath(QDir(m_backup).filePath(it->relative), target);
    }
  }
  m_moved.clear();
  // rmdir removes only an empty folder, so the new files have to be gone before this loop.
  for (const QString& folder : std::as_const(m_createdFolders)) {
    program.rmdir(folder);
  }
  m_createdFolders.clear();
}
