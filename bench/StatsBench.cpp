/*
 * Fills a throwaway database with a year of synthetic records and times two jobs on it: querying
 * the print rows and filling the on-screen list, then exporting those rows to xlsx with the
 * sqlite3 command line tool as the yardstick. The fill must come first, and the rows of the last
 * list repetition are the ones exported. Wall and CPU times are collected per repetition and
 * reported as medians with their spread. Everything lives in one temporary directory, and a failed
 * step ends the run with 1.
 */
#include "BenchCommands.h"

#include "XlsxExport.h"
#include "records/LocalRecordDatabase.h"
#include "records/LocalStatistics.h"
#include "statistics/StatRowsModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRepeats = 5;

// One prepared statement per table: the fill is setup, not what is measured.
void fillDatabase(LocalRecordDatabase& db) {
  QSqlDatabase connection = QSqlDatabase::database(db.connectionName());
  // One transaction around all 200000 inserts; otherwise SQLite would commit each row by itself
  // and the fill would take far longer.
  connection.transaction();
  QSqlQuery print(connection);
  print.prepare(QStringLiteral("insert into print(Mid,FileNo,PrintDateTime,PrintDate,Paper,PrintName,Type,Copies,Amount,"
                               "ExtAmount,ExtNotes,PrinterName,photographer) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
  QSqlQuery upload(connection);
  upload.prepare(QStringLiteral("insert into upload(mid,fileurl,fileno,Date,Download,pflag) values (?,?,?,?,0,0)"));
  const QDate first(2026, 1, 1);
  for (int i = 0; i < kRows; ++i) {
    // 2026 has 365 days, so the remainder walks from January 1 to December 31 and starts again,
    // and no row falls outside the year queried later.
    const QDate day = first.addDays(i % 365);
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    // Hours run from 08 to 17 and minutes from 00 to 59, zero-padded so that text order equals
    // time order. Row 75 gets 13:15, from 8 + 5 and 15.
    const QString time =
        date + QStringLiteral(" %1:%2:00").arg(8 + i % 10, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
    // Values are bound by position, so this list must keep the order of the columns in the insert
    // statement. Print numbers run from 100000 to 199999 and upload numbers from 200000, so the
    // two never overlap.
    for (const QVariant& value :
         QVariantList{QStringLiteral("M0001"), QString::number(100000 + i), time, date, i % 8, QStringLiteral("DS-RX1"),
                      i % 3, 1 + i % 3, 10.0 * (1 + i % 3), i % 5 == 0 ? 5.0 : 0.0,
                      i % 5 == 0 ? QStringLiteral("相框") : QString(), QStringLiteral("op"), QStringLiteral("张三")}) {
      print.addBindValue(value);
    }
    print.exec();
    for (const QVariant& value : QVariantList{QStringLiteral("M0001"), QStringLiteral("/photo/%1.jpg").arg(i),
                                              QString::number(200000 + i), time}) {
      upload.addBindValue(value);
    }
    upload.exec();
  }
  connection.commit();
}

// Sorts its own copy, so the caller's order stays. Needs at least one value; of five it takes the
// third, of an even count the upper of the middle two.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The machine is shared: wall times swing with its load, CPU seconds much less.
double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// User and system time of the finished (waited-for) child processes.
double childrenCpuSeconds() {
  // Children enter these totals only once they have been waited for, so a caller takes the
  // difference between a reading before the start and one after the child has finished.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The one-minute load, or -1 when the system gives none.
double loadAverage() {
  double load = 0;
  return getloadavg(&load, 1) == 1 ? load : -1;
}

struct Spread {
  double median;
  double min;
  double max;
};

// Like median, needs at least one value: the iterators are dereferenced unchecked.
Spread spreadOf(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {median(values), *low, *high};
}

} // namespace

int runStatsBench(const QStringList&) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.path());
  QElapsedTimer timer;
  timer.start();
  fillDatabase(db);
  std::printf("filled %d print and %d upload rows in %.1f s\n", kRows, kRows, timer.elapsed() / 1000.0);

  const DateRange year{QDate(2026, 1, 1), QDate(2026, 12, 31)};
  std::vector<double> listTimes;
  std::vector<double> listCpu;
  // Declared outside the loop because the export below writes the rows of the last repetition.
  StatRows rows;
  // The window's own list of the print tab, shown, so that its layout and first paint count.
  const std::unique_ptr<QTreeView> list(NewStatisticsList(StatTab::Print, nullptr));
  StatRowsModel* model = StatisticsRowsOf(list.get());
  list->resize(1000, 480);
  list->show();
  // Handles the events queued by show before the first timing starts, so that they are not charged
  // to the first repetition.
  QCoreApplication::processEvents();
  for (int r = 0; r < kRepeats; ++r) {
    timer.restart();
    const double cpu = processCpuSeconds();
    rows = QueryLocalStatistics(db.connectionName(), StatTab::Print, year, {}).value_or(StatRows{});
    // As the window fills its tab: the rows replace the list's, the totals are counted.
    model->setRows(rows);
    const QStringList totals = TotalTexts(StatTab::Print, TotalsOf(StatTab::Print, rows));
    // repaint paints at once, whereas update would only queue a request, and no events are
    // processed inside this loop.
    list->repaint();
    listTimes.push_back(timer.nsecsElapsed() / 1e9);
    listCpu.push_back(processCpuSeconds() - cpu);
    if (totals.isEmpty()) {
      return 1;
    }
  }
  const Spread fill = spreadOf(listTimes);
  std::printf("print query + list fill: %lld rows, median %.3f s (min %.3f, max %.3f) of %d, cpu median %.3f s, "
              "load %.1f (target <= 1 s)\n",
              static_cast<long long>(rows.size()), fill.median, fill.min, fill.max, kRepeats, median(listCpu),
              loadAverage());

  // Export and peer taken in turns, so that a busy moment of the machine meets both alike.
  const QString xlsx = QDir(dir.path()).filePath(QStringLiteral("print.xlsx"));
  const XlsxSheet sheet{QStringLiteral("打印记录2026-12-31"), TabCaptions(StatTab::Print), {}, rows, {}};
  std::vector<double> exportTimes;
  std::vector<double> csvTimes;
  std::vector<double> exportCpu;
  std::vector<double> csvCpu;
  // Both sides are timed three times, each with its own clock restart and its own CPU reading: the
  // export runs in this process, sqlite3 in a child.
  for (int r = 0; r < 3; ++r) {
    timer.restart();
    const double cpu = processCpuSeconds();
    const auto error = WriteXlsx(xlsx, sheet, {});
    exportTimes.push_back(timer.nsecsElapsed() / 1e9);
    exportCpu.push_back(processCpuSeconds() - cpu);
    if (error) {
      std::printf("export failed: %s\n", qPrintable(*error));
      return 1;
    }
    QProcess sqlite;
    // The output goes straight to a file, so no time is spent passing the rows through a pipe into
    // this process.
    sqlite.setStandardOutputFile(QDir(dir.path()).filePath(QStringLiteral("print.csv")));
    const double childCpu = childrenCpuSeconds();
    timer.restart();
    // The bounds are compared as text, which works because the stored times have a fixed width.
    // They take in the whole year, and rowid order is the order of insertion.
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-csv"), QDir(dir.path()).filePath(QStringLiteral("Data.db")),
                  QStringLiteral("select Mid, FileNo, PrintDateTime, Paper, PrintName, Type, Copies, Amount, ExtAmount, "
                                 "ExtNotes from print where PrintDateTime between '2026-01-01 00:00:00' and "
                                 "'2026-12-31 23:59:59' order by rowid")});
    // A program that could not be started also makes waitForFinished return false, so a missing
    // sqlite3 ends here as well. The limit is two minutes.
    if (!sqlite.waitForFinished(120000) || sqlite.exitCode() != 0) {
      std::printf("sqlite3 -csv failed (is the sqlite3 package installed?)\n");
      return 1;
    }
    csvTimes.push_back(timer.nsecsElapsed() / 1e9);
    csvCpu.push_back(childrenCpuSeconds() - childCpu);
  }
  const Spread exported = spreadOf(exportTimes);
  const Spread csv = spreadOf(csvTimes);
  // Ratios are export time over sqlite3 time, so above 1 the export is slower: 0.9 s against 0.4 s
  // gives 2.25, within the target of 3.
  std::printf("export %lld rows: median %.3f s (min %.3f, max %.3f), cpu median %.3f s; sqlite3 -csv of the same "
              "rows: median %.3f s (min %.3f, max %.3f), cpu median %.3f s; ratio %.2f, cpu ratio %.2f, load %.1f "
              "(target <= 3)\n",
              static_cast<long long>(rows.size()), exported.median, exported.min, exported.max, median(exportCpu),
              csv.median, csv.min, csv.max, median(csvCpu), exported.median / csv.median,
              median(exportCpu) / median(csvCpu), loadAverage());
  return 0;
}
