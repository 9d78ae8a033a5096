#include "TestFiles.h"
#include "XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// The workbook as a spreadsheet reader sees it: the archive checked member by member
// (checksums and sizes), then every row's values read by openpyxl.
QJsonObject readBack(const QString& path) {
  static const char* const script = R"(
import json, sys, zipfile
import openpyxl
path = sys.argv[1]
bad = zipfile.ZipFile(path).testzip()
book = openpyxl.load_workbook(path, read_only=True)
sheet = book.active
rows = [[cell.value for cell in row] for row in sheet.iter_rows()]
print(json.dumps({"bad": bad, "title": sheet.title, "rows": rows}))
)";
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString()
                                  << "(python3-openpyxl comes with scripts/deps)";
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QStringList texts(const QJsonValue& row) {
  QStringList out;
  for (const QJsonValue& value : row.toArray()) {
    out << (value.isDouble() ? QString::number(value.toDouble()) : value.toString());
  }
  return out;
}

} // namespace

// Texts come from the service and the record database: markup characters, controls, tabs,
// line breaks, characters outside the BMP and broken UTF-16 must neither break the file nor
// lose the readable rest.
TEST(XlsxWorkbook, HostileTextsSurviveARealReader) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
  const QString lone = QString(QChar(0xD800)) + QStringLiteral("lone");
  XlsxSheet sheet{QStringLiteral("A&B<统计>\"x"), {QStringLiteral("<&>\"'"), QStringLiteral("列 ")}, {80, 80}, {}, {}};
  sheet.rows = {{QStringLiteral("a\u0001b\u001Fc\u0000"), QStringLiteral("x"), QStringLiteral("tab\there\nline\rret"),
                 QStringLiteral("😀 emoji"), lone, QStringLiteral("\uFFFEno"), QStringLiteral(" lead"),
                 QStringLiteral("trail "), QStringLiteral("&amp;]]></t></is></c>"), QStringLiteral("-3.50")}};
  ASSERT_FALSE(WriteXlsx(path, sheet, {}));

  const QJsonObject book = readBack(path);
  EXPECT_TRUE(book.value(QLatin1String("bad")).isNull());
  EXPECT_EQ(book.value(QLatin1String("title")).toString(), sheet.name);
  const QJsonArray rows = book.value(QLatin1String("rows")).toArray();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(texts(rows[0]).mid(0, 2), (QStringList{QStringLiteral("<&>\"'"), QStringLiteral("列 ")}));
  EXPECT_EQ(texts(rows[1]),
            (QStringList{QStringLiteral("abc"), QStringLiteral(" x"), QStringLiteral("tab\there\nline\rret"),
                         QStringLiteral("😀 emoji"), QStringLiteral("lone"), QStringLiteral("no"), QStringLiteral(" lead"),
                         QStringLiteral("trail "), QStringLiteral("&amp;]]></t></is></c>"), QStringLiteral("-3.5")}));
}

// A year of rows is written in many pieces: every piece must join the one sheet in order.
TEST(XlsxWorkbook, LargeSheetRoundTrips) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.xlsx"));
  XlsxSheet sheet{QStringLiteral("打印记录2026-12-31"), {QStringLiteral("机器号")}, {}, {}, {}};
  constexpr int kRows = 20000;
  for (int r = 0; r < kRows; ++r) {
    StatRow row;
    for (int c = 0; c < 10; ++c) {
      row << (c % 2 == 0 ? QString::number(r * 10 + c) : QStringLiteral("照片%1-%2").arg(r).arg(c));
    }
    sheet.rows << row;
  }
  sheet.summary = {{QStringLiteral("照片总数"), QStringLiteral("3")}};
  qsizetype progressCalls = 0;
  ASSERT_FALSE(WriteXlsx(path, sheet, [&](qsizetype, qsizetype) { ++progressCalls; }));
  EXPECT_EQ(progressCalls, kRows + 1);

  const QJsonObject book = readBack(path);
  EXPECT_TRUE(book.value(QLatin1String("bad")).isNull());
  const QJsonArray rows = book.value(QLatin1String("rows")).toArray();
  ASSERT_EQ(rows.size(), 1 + kRows + 2);
  qsizetype cells = 0;
  for (int r = 1; r <= kRows; ++r) {
    cells += rows[r].toArray().size();
  }
  EXPECT_EQ(cells, 10 * kRows);
  EXPECT_EQ(texts(rows[kRows]).mid(0, 4),
            (QStringList{QStringLiteral("199990"), QStringLiteral(" 照片19999-1"), QStringLiteral("199992"),
                         QStringLiteral("照片19999-3")}));
  EXPECT_EQ(texts(rows[kRows + 2]).mid(0, 2), (QStringList{QStringLiteral("照片总数"), QStringLiteral(" 3")}));
}

// The disk fills up in the middle of the sheet: the error is told, the older export under
// the chosen name stays as it was and no part of the new one is left beside it.
TEST(XlsxWorkbook, FailedWriteLeavesTheOldFileAndNoPart) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("print.xlsx"));
  ASSERT_TRUE(WriteTestFile(path, "an older export"));
  XlsxSheet sheet{QStringLiteral("打印记录"), {}, {}, {}, {}};
  for (int r = 0; r < 20000; ++r) {
    sheet.rows << StatRow{QString::number(r), QStringLiteral("%1 照片 %2").arg(r * 7919).arg(r * 104729)};
  }

  // A file size limit stands in for a full disk: writes past it fail with EFBIG.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto error = WriteXlsx(path, sheet, {});
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  ASSERT_TRUE(error);
  EXPECT_TRUE(error->startsWith(QStringLiteral("cannot write"))) << qPrintable(*error);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("print.xlsx")});
  EXPECT_EQ(ReadTestFile(path), QByteArray("an older export"));

  // A folder that is not there: told as well, nothing created.
  EXPECT_TRUE(WriteXlsx(dir.filePath(QStringLiteral("gone/print.xlsx")), sheet, {}));
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("gone"))).exists());
}
