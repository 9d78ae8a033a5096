/*
 * Checks the statistics lists read from the local record database. Rows are inserted directly with
 * SQL, then QueryLocalStatistics reads them through the connection name for a tab, a date range
 * and a filter. The result is optional: no value means the query could not be answered, while an
 * empty list means that nothing matched.
 */
#include "records/LocalRecordDatabase.h"
#include "records/LocalStatistics.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const DateRange kDecember{QDate(2026, 12, 1), QDate(2026, 12, 31)};

// Raw rows, so that the table can hold what older stations or hand edits left in it.
void insertPrint(const LocalRecordDatabase& db, const QVariantList& values) {
  // Values are bound in the order of the column list, and a null QVariant is stored as NULL.
  QSqlQuery query(QSqlDatabase::database(db.connectionName()));
  ASSERT_TRUE(query.prepare(QStringLiteral("insert into print(Mid,FileNo,PrintDateTime,Paper,PrintName,Type,Copies,"
                                           "Amount,ExtAmount,ExtNotes,photographer) values (?,?,?,?,?,?,?,?,?,?,?)")));
  for (const QVariant& value : values) {
    query.addBindValue(value);
  }
  ASSERT_TRUE(query.exec());
}

} // namespace

// Neighbouring rows share their repeated texts; none may carry a text over into the next row.
TEST(LocalStatistics, PrintRowsKeepEveryCellOfTheirOwnInRecordOrder) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  const QVariant null;
  const QString zhang = QStringLiteral("张三");
  insertPrint(db, {u"M1"_s, u"0001"_s, u"2026-12-02 09:00:00"_s, 0, u"DS-RX1"_s, 0, 2, 20, 5, u"框"_s, zhang});
  insertPrint(db, {u"M1"_s, u"0002"_s, u"2026-12-01 10:00:00"_s, 7, u"DS-RX1"_s, 1, 1, 12.5, 0, u""_s, zhang});
  // The awkward row: a null printer name and notes become empty text, a null amount becomes 0.00,
  // 0.004 rounds to 0.00, and the copies given as text stay 2.5.
  insertPrint(db, {u"M2"_s, u"0003"_s, u"2026-12-03 11:00:00"_s, 1, null, 2, u"2.5"_s, null, 0.004, null, zhang});
  insertPrint(db, {u"M1"_s, u"0004"_s, u"2026-11-30 23:59:59"_s, 0, u"DS-RX1"_s, 0, 1, 10, 0, u""_s, zhang}); // before the range
  insertPrint(db, {u"M1"_s, u"0005"_s, u"2026-12-04 08:00:00"_s, 0, u"DS-RX1"_s, 0, 1, 10, 0, u""_s, QStringLiteral("李四")});

  const auto rows = QueryLocalStatistics(db.connectionName(), StatTab::Print, kDecember, {zhang, {}, 0});
  ASSERT_TRUE(rows);
  // Rows come back in the order of insertion: 0002 stays second although its date is earlier. 0004
  // drops out by its date and 0005 by its photographer.
  const StatRows expected{
      {u"M1"_s, u"0001"_s, u"2026-12-02 09:00:00"_s, u"4 x 6"_s, u"DS-RX1"_s, u"照片"_s, u"2"_s, u"20.00"_s, u"5.00"_s, u"框"_s},
      {u"M1"_s, u"0002"_s, u"2026-12-01 10:00:00"_s, u"A4"_s, u"DS-RX1"_s, u"小票"_s, u"1"_s, u"12.50"_s, u"0.00"_s, u""_s},
      {u"M2"_s, u"0003"_s, u"2026-12-03 11:00:00"_s, u"5 x 7"_s, u""_s, u"证件照"_s, u"2.5"_s, u"0.00"_s, u"0.00"_s, u""_s},
  };
  EXPECT_EQ(*rows, expected);

  // A filter is a value, never part of the statement.
  const StatFilter hostile{QStringLiteral("x' or '1'='1"), {}, 0};
  EXPECT_EQ(QueryLocalStatistics(db.connectionName(), StatTab::Print, kDecember, hostile), StatRows{});
  // With no filter the fifth row, from another photographer, counts too; the November row is still
  // outside the range.
  EXPECT_EQ(QueryLocalStatistics(db.connectionName(), StatTab::Print, kDecember, {})->size(), 4);
}

TEST(LocalStatistics, ADatabaseThatCannotAnswerGivesNothingInsteadOfAnEmptyList) {
  QTemporaryDir dir;
  LocalRecordDatabase db(dir.filePath(QStringLiteral("data")));
  QSqlQuery(QSqlDatabase::database(db.connectionName())).exec(QStringLiteral("drop table Scrap"));
  EXPECT_FALSE(QueryLocalStatistics(db.connectionName(), StatTab::Scrap, kDecember, {}));
  EXPECT_FALSE(QueryLocalStatistics(QStringLiteral("no-such-connection"), StatTab::Print, kDecember, {}));
  // The upload table is empty but readable, so the optional holds a value.
  EXPECT_TRUE(QueryLocalStatistics(db.connectionName(), StatTab::Upload, kDecember, {}));
}
