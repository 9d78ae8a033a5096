/*
 * Reads a date out of a folder's name by one of two layouts and deletes the subfolders whose date
 * is too old. The purge takes names from the folder listing, so both parts depend on the rule and
 * the folder number the caller passes.
 */
#include "DatedFolders.h"

#include "FolderListing.h"

#include <QDateTime>

#include <algorithm>

namespace {

// A whole number in plain decimal (an optional sign, then digits); anything else is not one.
int numberOr(QStringView text, int fallback) {
  QStringView digits = text;
  if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
    digits = digits.sliced(1);
  }
  // Nine digits at most keep the value within an int, so toInt cannot overflow.
  if (digits.isEmpty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
    return fallback;
  }
  return text.toInt();
}

int digitCount(qint64 number) {
  int digits = 1;
  for (quint64 rest = number < 0 ? 0 - static_cast<quint64>(number) : static_cast<quint64>(number); rest >= 10;
       rest /= 10) {
    ++digits;
  }
  return digits;
}

} // namespace

QDate DateOfDatedFolder(const QString& folderName, DatedFolderRule rule, qint64 currentFolderId) {
  const QStringView name(folderName);
  if (rule == DatedFolderRule::DayFolder) {
    return QDate(numberOr(name.mid(0, 4), 2015), numberOr(name.mid(4, 2), 1), numberOr(name.mid(6, 2), 1));
  }
  const qsizetype numberWidth = std::max(digitCount(currentFolderId), 5);
  // With folder number 12 the width is 5: "P24061200012" loses "00012", and the last six
  // characters of "P240612" give 2024-06-12.
  const QStringView stamp = name.first(std::max<qsizetype>(name.size() - numberWidth, 0)).right(6);
  return QDate(2000 + numberOr(stamp.mid(0, 2), 15), numberOr(stamp.mid(2, 2), 1), numberOr(stamp.mid(4, 2), 1));
}

QStringList PurgeDatedFolders(const QString& parent, int days, DatedFolderRule rule, qint64 currentFolderId,
                              const QDate& todayUtc) {
  const QDate today = todayUtc.isValid() ? todayUtc : QDateTime::currentDateTimeUtc().date();
  QStringList deleted;
  const QStringList folders = ListSubfolders(parent);
  for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
    const QDate date = DateOfDatedFolder(LastFolderName(*folder), rule, currentFolderId);
    // With days = 7 a folder of 1 June stays through 8 June and goes on 9 June. DeleteFolder comes
    // last, so a failed deletion is not reported as done.
    if (date.isValid() && today > date.addDays(days) && DeleteFolder(*folder)) {
      deleted.append(*folder);
    }
  }
  return deleted;
}
