#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Moves unpacked files from a staging folder into the program folder, one rename each. Every
// file it replaces is first moved into a backup folder and kept there until commit(), so that
// rollback() can put the old program back exactly as it was: a failed install never leaves a
// half-new program behind. Staging, backup and program folder must be on one file system.
// Refuses to write through a symbolic link inside the program folder. One thread.
class StagedInstall final {
public:
  StagedInstall(QString stagingFolder, QString programFolder, QString backupFolder);

  // Moves the files (paths relative to the staging folder); on failure everything moved so
  // far is rolled back and the reason returned.
  [[nodiscard]] std::optional<QString> apply(const QStringList& files);
  // Restores the replaced files and removes the new ones.
  void rollback();
  // The new files stay; the replaced ones may go (the caller removes the backup folder).
  void commit() { m_moved.clear(); }

private:
  struct Moved {
    QString relative;
    bool replaced = false;
  };
  [[nodiscard]] std::optional<QString> moveOne(const QString& relative);

  QString m_staging;
  QString m_program;
  QString m_backup;
  QList<Moved> m_moved;
  QStringList m_createdFolders;
};
