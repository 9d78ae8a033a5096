#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Folders named by the day they were made, and the purge that keeps only the recent ones.
// Stateless; any thread (start-up runs it before the workers exist).

enum class DatedFolderRule {
  // Offline store day folders, "yyyyMMdd": characters 1-4 year, 5-6 month, 7-8 day.
  DayFolder,
  // Photo batch folders, prefix + "yyMMdd" + the folder number with at least five digits.
  // The number's width is that of the current folder number, so the caller passes it.
  PhotoBatch,
};

// The date a folder name stands for. A year, month or day that is not a number counts as
// 2015, 1 or 1 (for a batch folder the two-digit year counts as 15). Invalid when the parts
// give no calendar date (month 13, say). currentFolderId matters only for PhotoBatch: as many
// trailing characters as it has digits, at least five, are the folder number.
[[nodiscard]] QDate DateOfDatedFolder(const QString& folderName, DatedFolderRule rule, qint64 currentFolderId = 0);

// Deletes every direct subfolder of parent whose date plus days lies before today, last
// listed first; a folder whose name gives no valid date is kept. Today is the date of the
// system clock in UTC unless todayUtc is given (tests). Returns the deleted folders.
QStringList PurgeDatedFolders(const QString& parent, int days, DatedFolderRule rule, qint64 currentFolderId = 0,
                              const QDate& todayUtc = QDate());
