/*
 * Checks the station's local SQLite records: uploads, prints, scrap and the identities of jobs
 * already accounted for. Each test opens a database in a temporary folder, writes through
 * LocalRecordDatabase and reads the tables back with plain SQL over the same named connection.
 * Some tests drop a table first to see which part of a write fails and which part still counts.
 */
#include "PrintPricing.h"
#include "records/LocalRecordDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Gives the first column of the first row. With no row the QVariant is invalid and converts to 0
// or an empty string.
QVariant scalar(const LocalRecordDatabase& db, const QString& sql) {
  QSqlQuery query(QSqlDatabase::database(db.connectionName()));
  EXPECT_TRUE(query.exec(sql));
  return query.next() ? query.value(0) : QVariant();
}

LocalRecordDatabase::PrintRow printRow(const QString& fileNo) {
  LocalRecordDatabase::PrintRow row;
  row.Mid = QStringLiteral("m1");
  row.FileNo = fileNo;
  row.PrintDateTime = QStringLiteral("2026-12-14 10:00:00");
  row.PrintDate = QStringLiteral("2026-12-14");
  row.Paper = 2;
  row.Copies = 3;
  row.Amount = 30;
  // Three decimals on purpose: a stored 7.01 shows that the amount is rounded to two.
  row.ExtAmount = 7.006;
  return row;
}

} // namespace

TEST(LocalRecordDatabase, CreatesTheFolderAndTablesAndStoresQuotesExactly) {
  // Declared before the database, so the database is destroyed before the folder is removed from
  // under it.
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  ASSERT_TRUE(db.isOpen());
  // If the text were pasted into the statement, its quote would end the literal and the rest would
  // run as SQL.
  const QString hostile = QStringLiteral("张三'; drop table print;--");
  ASSERT_TRUE(db.insertUpload({QStringLiteral("m1"), QStringLiteral("P26121400001"), hostile, QStringLiteral("2026-12-14 09:00:00")}));
  LocalRecordDatabase::ScrapRow scrap;
  scrap.Desc = QStringLiteral("O'Brien's jam");
  ASSERT_TRUE(db.insertScrap(scrap));
  EXPECT_EQ(scalar(db, QStringLiteral("select fileno from upload")).toString(), hostile);
  // Desc is an SQL keyword, so the column name has to be quoted.
  EXPECT_EQ(scalar(db, QStringLiteral("select \"Desc\" from Scrap")).toString(), QStringLiteral("O'Brien's jam"));
  EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from print")).toInt(), 0) << "the print table survived";
}

TEST(LocalRecordDatabase, EveryPrintAddsARowAndFlagsTheUpload) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  // The upload row must exist first, as printing sets pflag on the row with the same file number.
  ASSERT_TRUE(db.insertUpload({QStringLiteral("m1"), QStringLiteral("F"), QStringLiteral("00000042"), QStringLiteral("2026-12-14 09:00:00")}));
  EXPECT_TRUE(db.recordPrint(printRow(QStringLiteral("00000042"))));
  EXPECT_TRUE(db.recordPrint(printRow(QStringLiteral("00000042"))));
  // Without a job identity two equal prints are two rows; the flag simply stays 1.
  EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from print where FileNo='00000042'")).toInt(), 2);
  EXPECT_EQ(scalar(db, QStringLiteral("select pflag from upload where fileno='00000042'")).toInt(), 1);
  EXPECT_DOUBLE_EQ(scalar(db, QStringLiteral("select ExtAmount from print")).toDouble(), 7.01);
}

// A job is known by its identity: reported again (after a restart) it gets no second row,
// whatever connection asks; the record made for it waits until it is marked handed over.
TEST(LocalRecordDatabase, AJobIdentityGetsOneRowAcrossConnections) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("data"));
  {
    // The block ends the first database object, so the checks after it rely on what was written to
    // disk.
    LocalRecordDatabase db(folder);
    ASSERT_TRUE(db.insertUpload({QStringLiteral("m1"), QStringLiteral("F"), QStringLiteral("00000042"), QStringLiteral("2026-12-14 09:00:00")}));
    EXPECT_FALSE(db.accountedJob(QStringLiteral("job-1")).has_value());
    EXPECT_EQ(db.recordJobPrint(printRow(QStringLiteral("00000042")), QStringLiteral("job-1"), QStringLiteral("fileno=00000042")),
              LocalRecordDatabase::JobRowResult::Stored);
    EXPECT_EQ(db.recordJobPrint(printRow(QStringLiteral("00000042")), QStringLiteral("job-1"), QStringLiteral("fileno=00000042")),
              LocalRecordDatabase::JobRowResult::AlreadyAccounted);
  }
  LocalRecordDatabase db(folder);
  // The record text differs this time, yet the identity decides: the first text is kept, as the
  // check on accounted->record shows.
  EXPECT_EQ(db.recordJobPrint(printRow(QStringLiteral("00000042")), QStringLiteral("job-1"), QStringLiteral("other")),
            LocalRecordDatabase::JobRowResult::AlreadyAccounted);
  EXPECT_EQ(db.recordJobPrint(printRow(QStringLiteral("00000042")), QStringLiteral("job-2"), QStringLiteral("r2")),
            LocalRecordDatabase::JobRowResult::Stored);
  // Four reports so far, two of them refused as repeats: one row for job-1 and one for job-2.
  EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from print")).toInt(), 2);
  EXPECT_EQ(scalar(db, QStringLiteral("select pflag from upload where fileno='00000042'")).toInt(), 1);
  auto accounted = db.accountedJob(QStringLiteral("job-1"));
  ASSERT_TRUE(accounted.has_value());
  EXPECT_EQ(accounted->record, QStringLiteral("fileno=00000042"));
  EXPECT_FALSE(accounted->handed);
  db.setRecordHanded(QStringLiteral("job-1"));
  EXPECT_TRUE(db.accountedJob(QStringLiteral("job-1"))->handed);
  // A failed row takes the identity with it: the job is not taken as accounted.
  QSqlQuery(QSqlDatabase::database(db.connectionName())).exec(QStringLiteral("drop table print"));
  // The insert into print cannot succeed any more. If the identity stayed behind, a later report
  // of job-3 would be refused although no row was ever stored.
  EXPECT_EQ(db.recordJobPrint(printRow(QStringLiteral("00000043")), QStringLiteral("job-3"), QStringLiteral("r3")),
            LocalRecordDatabase::JobRowResult::Failed);
  EXPECT_FALSE(db.accountedJob(QStringLiteral("job-3")).has_value());
}

// The counters of the window while offline: photo copies of the day on the five counted papers.
TEST(LocalRecordDatabase, PrintedCopiesCountTheDaysPhotoPrintsPerCountedPaper) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  // A day without prints gives five zeros.
  EXPECT_EQ(db.printedCopies(QStringLiteral("2026-12-14")), (std::array<int, 5>{}));
  const struct {
    const char* date;
    int paper;
    int type;
    int copies;
  } rows[] = {
      {"2026-12-14", 0, 0, 2}, {"2026-12-14", 0, 0, 1}, {"2026-12-14", 4, 0, 5},
      {"2026-12-14", 1, 1, 9},  // receipt only: no photo paper
      {"2026-12-14", 6, 0, 4},  // A5 has no counter
      {"2026-12-13", 2, 0, 7},  // yesterday
  };
  for (const auto& r : rows) {
    LocalRecordDatabase::PrintRow row = printRow(QStringLiteral("00000001"));
    row.PrintDate = QString::fromLatin1(r.date);
    row.Paper = r.paper;
    row.Type = r.type;
    row.Copies = r.copies;
    ASSERT_TRUE(db.recordPrint(row));
  }
  // Paper 0 gets 2 + 1 = 3 and paper 4 gets 5. Paper 1 stays 0 although 9 copies were recorded for
  // it, because that row has another type.
  EXPECT_EQ(db.printedCopies(QStringLiteral("2026-12-14")), (std::array<int, 5>{3, 0, 0, 0, 5}));
}

// The printed flag is set for every print: the upload row is found through an index, not by
// reading the whole day's table.
TEST(LocalRecordDatabase, ThePrintedFlagFindsItsRowThroughAnIndex) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  QSqlQuery plan(QSqlDatabase::database(db.connectionName()));
  ASSERT_TRUE(plan.exec(QStringLiteral("explain query plan update upload set pflag = 1 where fileno = '1'")));
  QString details;
  while (plan.next()) {
    // Column 3 of SQLite's query plan holds the readable detail. A search through an index names
    // it there, while a full read of the table appears as a scan.
    details += plan.value(3).toString() + u'\n';
  }
  EXPECT_TRUE(details.contains(QStringLiteral("USING INDEX"))) << qPrintable(details);
}

TEST(LocalRecordDatabase, AMissingTableFailsQuietlyAndSkipsTheFlag) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  ASSERT_TRUE(db.insertUpload({QStringLiteral("m1"), QStringLiteral("F"), QStringLiteral("7"), QStringLiteral("2026-12-14 09:00:00")}));
  QSqlQuery(QSqlDatabase::database(db.connectionName())).exec(QStringLiteral("drop table print"));
  EXPECT_FALSE(db.recordPrint(printRow(QStringLiteral("7"))));
  // The print row could not be stored, so the upload must not claim to be printed.
  EXPECT_EQ(scalar(db, QStringLiteral("select pflag from upload")).toInt(), 0);
}

TEST(LocalRecordDatabase, APrintRowStoredWithoutItsFlagStillCountsAsStored) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  // The reverse of the test before: the row can be stored and the flag cannot. Reporting failure
  // here could lead a caller to record the same print again.
  QSqlQuery(QSqlDatabase::database(db.connectionName())).exec(QStringLiteral("drop table upload"));
  EXPECT_TRUE(db.recordPrint(printRow(QStringLiteral("7"))));
  EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from print")).toInt(), 1);
}

TEST(LocalRecordDatabase, ExtNotesListTheLastItemFirstWithTwoDecimals) {
  const TExtaCostArray items{{QStringLiteral("A"), 5, 1}, {QStringLiteral("B"), 2, 1}};
  // The list is built from the end, and each item closes with a comma, the last one too.
  EXPECT_EQ(FormatExtNotes(items), QStringLiteral("B:2.00,A:5.00,"));
  EXPECT_EQ(FormatExtNotes({}), QString());
}

TEST(LocalRecordDatabase, AnUnwritableFolderGivesAClosedDatabaseNotACrash) {
  // Not even root can create a folder under /proc, so opening fails whatever user runs the test.
  LocalRecordDatabase db(QStringLiteral("/proc/no-such-place/data"));
  EXPECT_FALSE(db.isOpen());
  EXPECT_FALSE(db.insertUpload({}));
}
