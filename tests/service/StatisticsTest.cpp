/*
 * Follows statistics from a chosen date range to a spreadsheet: ranges are limited and put into
 * request text, service replies become rows, rows are added up and rows are written to a workbook.
 * A row is a plain list of text cells in column order, which row() splits from one string, so the
 * position of a cell decides its meaning. The workbook tests run the external unzip program and
 * search the XML inside the written file, so they depend on the exact text of its elements.
 */
#include "TestFiles.h"
#include "ServicePaperSizeKey.h"
#include "StatisticsRange.h"
#include "StatisticsTables.h"
#include "XlsxExport.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A row written as "a|b|c".
StatRow row(const char* cells) { return QString::fromUtf8(cells).split(u'|'); }

QDate d(const char* text) { return QDate::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd")); }

// With -p unzip writes the member to standard output and creates no file. A member that is missing
// gives an empty string, so the callers' searches for expected text fail.
QString zipMember(const QString& zip, const QString& member) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
  EXPECT_TRUE(unzip.waitForFinished(10000));
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST(StatisticsRange, EditedDateKeepsTheOtherWithin35Days) {
  // Start edited with the end 40 days on: the end follows to start + 35.
  EXPECT_EQ(EndAfterStartEdit(d("2026-01-01"), d("2026-02-10")), d("2026-02-05"));
  // End edited 40 days after the start: the start follows to end - 35.
  EXPECT_EQ(StartAfterEndEdit(d("2026-01-01"), d("2026-02-10")), d("2026-01-06"));
  // Crossed dates collapse onto the edited one; a range within 35 days is left alone.
  EXPECT_EQ(EndAfterStartEdit(d("2026-03-10"), d("2026-03-01")), d("2026-03-10"));
  EXPECT_EQ(StartAfterEndEdit(d("2026-03-10"), d("2026-03-01")), d("2026-03-01"));
  // 2026-02-05 is exactly 35 days after 2026-01-01, so the limit itself still counts as within the
  // range.
  EXPECT_EQ(EndAfterStartEdit(d("2026-01-01"), d("2026-02-05")), d("2026-02-05"));

  // 2026-12-17 is a Thursday, so its week runs from Monday the 14th to Sunday the 20th. The end
  // text carries the last second of the day, which keeps the whole last day inside the range.
  const DateRange week = RangeFor(RangeStyle::Week, d("2026-12-17"), {});
  EXPECT_EQ(week.start, d("2026-12-14"));
  EXPECT_EQ(week.endText(), QStringLiteral("2026-12-20 23:59:59"));
  const DateRange month = RangeFor(RangeStyle::Month, d("2026-02-17"), {});
  EXPECT_EQ(month.start, d("2026-02-01"));
  EXPECT_EQ(month.end, d("2026-02-28"));
}

TEST(StatisticsTables, ServiceRequestsAndReplies) {
  const DateRange range{d("2026-12-01"), d("2026-12-02")};
  const ServiceQuery print = BuildServiceQuery(StatTab::Print, range, {QStringLiteral("张三"), QString(), 0});
  EXPECT_EQ(print.kind, RequestKind::PrintQuery);
  // The name is percent-encoded while the spaces in the times stay as they are. The empty operator
  // and the type 0 add no parameter here.
  EXPECT_EQ(print.parameters, QStringLiteral("start=2026-12-01 00:00:00&end=2026-12-02 23:59:59&picmaker=%E5%BC%A0%E4%B8%89"));
  EXPECT_EQ(BuildServiceQuery(StatTab::Financial, range, {{}, QStringLiteral("op"), 2}).parameters,
            QStringLiteral("start=2026-12-01 00:00:00&end=2026-12-02 23:59:59&operator=op&type=2"));

  // The reply mixes quoted numbers with a bare one (extfee), and arg puts the paper size key into
  // the only numbered place; the percent escapes in the printer name do not look like places and
  // survive.
  const auto reply = QJsonDocument::fromJson(
      QStringLiteral(R"({"code":0,"info":[{"mid":"M1","fileno":"7","create_time":"t","%1":"4 x 6",
          "printer":"%E5%BC%A0x%E4%B8%89","type":"1","count":"2","fee":"12.5","extfee":1,"extitem":"a,b"}]})")
          .arg(kServicePaperSizeKey)
          .toUtf8());
  const auto rows = ServiceRows(StatTab::Print, reply.object(), {});
  ASSERT_TRUE(rows && rows->size() == 1);
  // Each cell is already display text: the printer name is decoded, type 1 reads 小票, and the comma
  // list "a,b" becomes "a b " with a blank after every item.
  EXPECT_EQ(rows->at(0), row("M1|7|t|4 x 6|张x三|小票|2|12.5|1|a b "));
  const StatTotals totals = TotalsOf(StatTab::Print, *rows);
  EXPECT_EQ(totals.receiptCount, 2);
  // The fee of 12.5 and the extra fee of 1 both count towards the total.
  EXPECT_DOUBLE_EQ(totals.printTotal(), 13.5);
  // A reply without the tab's array is no reply.
  EXPECT_FALSE(ServiceRows(StatTab::Upload, QJsonDocument::fromJson(R"({"code":0})").object(), {}));
}

// The totals read a year of cells; whatever shape a cell has, it must count exactly as a full
// conversion of its text does.
TEST(StatisticsTables, TotalsReadEveryCellShapeAsItsTextConverts) {
  for (const char* text : {"12.50", "0.1", "0.7", "-3.5", "1234567.89", "007", "2.5", ".5", "1.", " 4", "1e2", "",
                           "-", "+3", "abc", "99999999999", "123456789012345", "1234567890123456", "0.000001"}) {
    const QString cell = QString::fromUtf8(text);
    // PrintTypeText(0) makes this a photo row, and the same text fills the count, fee and extra
    // fee cells. One case therefore covers both conversions: "1e2" counts as 0 copies but as a fee
    // of 100.
    const StatRow photo{QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("4 x 6"),
                        QStringLiteral("p"),  PrintTypeText(0),     cell,               cell,
                        cell,                 QString()};
    const StatTotals totals = TotalsOf(StatTab::Print, {photo});
    EXPECT_EQ(totals.photoCount, cell.toInt()) << text;
    // EXPECT_EQ is used instead of EXPECT_DOUBLE_EQ, so even a difference in the last bit fails,
    // for instance when 0.1 is put together from its digits.
    EXPECT_EQ(totals.photoFee, cell.toDouble()) << text;
    EXPECT_EQ(totals.extraFee, cell.toDouble()) << text;
  }
  EXPECT_EQ(TotalsOf(StatTab::Print, {row("M1|1|t")}).photoCount, 0) << "a short row counts nothing";
}

TEST(XlsxExport, WorkbookReopensWithSheetCaptionsAndNumbers) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("print.xlsx"));
  // An older file under the same name must be replaced by the export.
  ASSERT_TRUE(WriteTestFile(path, "an older export"));
  XlsxSheet sheet{QStringLiteral("打印记录2026-12-14"), TabCaptions(StatTab::Print), {100, 100, 120}, {}, {}};
  sheet.rows = {row("M1|0007|2026-12-14 10:00:00|4 x 6|p|照片|3|30.00|1.50|")};
  sheet.summary = {row("照片总数|3|小票总数|0")};
  qsizetype lastProgress = 0;
  const auto error = WriteXlsx(path, sheet, [&](qsizetype written, qsizetype total) {
    lastProgress = written;
    // The total is one data row plus one summary row; the caption row is not counted.
    EXPECT_EQ(total, 2);
  });
  ASSERT_FALSE(error) << qPrintable(*error);
  EXPECT_EQ(lastProgress, 2);
  // Hidden files are listed too, so a temporary file left beside the finished workbook would be
  // noticed.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("print.xlsx")});

  EXPECT_TRUE(zipMember(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"打印记录2026-12-14\"")));
  const QString xml = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(xml.contains(QStringLiteral("<t>机器号</t>"))) << qPrintable(xml.left(2000));
  EXPECT_TRUE(xml.contains(QStringLiteral("<t xml:space=\"preserve\">打印机名称 </t>")));
  // Copies and money are numbers; the file number keeps its zeros as text after a space.
  EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"G2\" s=\"2\"><v>3</v></c>")));
  // The cell holds the bare value 30 for "30.00", so the decimals of the text are not part of the
  // stored number.
  EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"H2\" s=\"2\"><v>30</v></c>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<t xml:space=\"preserve\"> 0007</t>")));
  // Captions take row 1 and the single data row takes row 2. The summary lands in row 4, which
  // leaves row 3 between them.
  EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"B4\" s=\"3\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<row r=\"1\" s=\"1\" customFormat=\"1\" ht=\"40\"")));

  // A slash is not allowed in a sheet name, so the export reports an error and leaves no file
  // behind.
  sheet.name = QStringLiteral("bad/name");
  EXPECT_TRUE(WriteXlsx(dir.filePath(QStringLiteral("bad.xlsx")), sheet, {}));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bad.xlsx"))));
}

// Only plain decimals become number cells: a file number with leading zeros, an exponent, a
// trailing point or more digits than a double holds exactly stay text as the list shows them.
TEST(XlsxExport, OnlyPlainDecimalsBecomeNumbers) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
  XlsxSheet sheet{QStringLiteral("cells"), {}, {}, {}, {}};
  // The cells run from A2 to L2, as row 1 stays reserved for captions even when there are none.
  // Sixteen digits in F2 stay text while fifteen in G2 become a number.
  sheet.rows = {row("-1.5|second|007|1e5|12.|1234567890123456|123456789012345|0|-|3,5|张三|-0.25")};
  ASSERT_FALSE(WriteXlsx(path, sheet, {}));
  const QString xml = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
  // Cuts out one cell from its opening element to its end. The closing quote is part of the search
  // text, so A2 cannot match A20, and a cell that is not found gives an empty string that fails
  // both kinds of check.
  const auto cell = [&xml](const char* reference) {
    const qsizetype start = xml.indexOf(QStringLiteral("<c r=\"%1\"").arg(QLatin1String(reference)));
    return start < 0 ? QString() : xml.mid(start, xml.indexOf(QStringLiteral("</c>"), start) - start);
  };
  const QStringList numbers{QStringLiteral("A2"), QStringLiteral("G2"), QStringLiteral("H2"), QStringLiteral("L2")};
  const QStringList texts{QStringLiteral("B2"), QStringLiteral("C2"), QStringLiteral("D2"), QStringLiteral("E2"),
                          QStringLiteral("F2"), QStringLiteral("I2"), QStringLiteral("J2"), QStringLiteral("K2")};
  for (const QString& reference : numbers) {
    EXPECT_TRUE(cell(qPrintable(reference)).contains(QStringLiteral("<v>"))) << qPrintable(cell(qPrintable(reference)));
  }
  for (const QString& reference : texts) {
    EXPECT_TRUE(cell(qPrintable(reference)).contains(QStringLiteral("inlineStr")))
        << qPrintable(reference) << ' ' << qPrintable(cell(qPrintable(reference)));
  }
  EXPECT_TRUE(cell("A2").contains(QStringLiteral("<v>-1.5</v>")));
  EXPECT_TRUE(cell("L2").contains(QStringLiteral("<v>-0.25</v>")));
  // Text cells are written with a blank in front, as the file number in the test above is.
  EXPECT_TRUE(cell("B2").contains(QStringLiteral(" second")));
  EXPECT_TRUE(cell("K2").contains(QStringLiteral("张三")));
}
