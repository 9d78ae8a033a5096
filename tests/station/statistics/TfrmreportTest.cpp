/*
 * Puts the report window through both of its data sources. One test writes print, scrap and upload
 * rows to a local database, has the window read them over a custom range and follows one export
 * into the finished workbook. The other logs the window in, so that it asks the service instead:
 * the request hook keeps the target, and reply() plays the service by sending JSON to it. Each
 * reply therefore needs a request before it.
 */
#include "MessagePort.h"
#include "ProgramFolder.h"
#include "ScriptedPrompter.h"
#include "StationTestSupport.h"
#include "WindowMessage.h"
#include "records/LocalRecordDatabase.h"
#include "statistics/Tfrmreport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class TfrmreportTest : public StationTest {
protected:
  // The lambdas hold the fixture, so a window built with these hooks must go before it, as a local
  // of the test body does. The export path is read only when the window asks for it, which lets a
  // test set m_exportPath after the window was built. A re-login fails each time.
  Tfrmreport::Hooks hooks(bool loggedIn) {
    Tfrmreport::Hooks h;
    h.loggedIn = [loggedIn] { return loggedIn; };
    h.request = [this](MessageTarget* target, RequestKind kind, const QString& parameters) {
      m_target = target;
      m_requests.append({kind, parameters});
    };
    h.relogin = [] { return false; };
    h.chooseExportFile = [this] { return m_exportPath; };
    h.dataFolder = ProgramFolder() + QStringLiteral("data");
    return h;
  }

  // Answers through the target of the latest request. If there was none, the assertion ends only
  // this helper and the calling test goes on.
  void reply(const char* json) {
    ASSERT_NE(m_target, nullptr);
    m_target->send(WindowMessage::WM_HTTP_REPLY, 1, MessagePayload::fromText(QString::fromUtf8(json)));
  }

  static QTreeView* list(Tfrmreport& w, const char* name) { return w.findChild<QTreeView*>(QLatin1String(name)); }
  static int rowCount(QTreeView* list) { return list->model()->rowCount(); }
  static QString text(QTreeView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
  }

  // Gathers the labels under the list's parent widget at any depth, so the totals beside a list
  // are found by their text and need no object names.
  static QStringList labels(QTreeView* list) {
    QStringList texts;
    for (QLabel* label : list->parentWidget()->findChildren<QLabel*>()) {
      texts << label->text();
    }
    return texts;
  }

  // Local data over the given days, the custom range chosen.
  static void chooseLocalRange(Tfrmreport& w, const QDate& start, const QDate& end) {
    // The fourth button is the custom range. The index follows the order of the group's children,
    // so a button put before it would shift the choice.
    w.findChild<QWidget*>(QStringLiteral("srdgrpStyle"))->findChildren<QRadioButton*>().at(3)->click();
    w.findChild<QDateEdit*>(QStringLiteral("edtEnd"))->setDate(end);
    w.findChild<QDateEdit*>(QStringLiteral("edtStart"))->setDate(start);
  }

  static void screenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
    widget.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/") + name));
  }

  ScriptedPrompter m_prompter;
  // Not owned. Stays null until the window sends a request, which it does not do when it starts on
  // local data.
  MessageTarget* m_target = nullptr;
  QList<QPair<RequestKind, QString>> m_requests;
  QString m_exportPath;
};

// Each row carries an extra amount of 1 besides the given amount, so expected totals depend on the
// number of rows too.
void addPrint(LocalRecordDatabase& db, const char* day, int type, int paper, int copies, double amount,
              const char* notes) {
  LocalRecordDatabase::PrintRow row;
  row.Mid = QStringLiteral("M1");
  row.FileNo = QStringLiteral("0001");
  row.PrintDate = QString::fromLatin1(day);
  row.PrintDateTime = row.PrintDate + QStringLiteral(" 10:00:00");
  row.Type = type;
  row.Paper = paper;
  row.Copies = copies;
  row.Amount = amount;
  row.ExtAmount = 1;
  row.ExtNotes = QString::fromUtf8(notes);
  row.PrintName = QStringLiteral("DS-RX1");
  ASSERT_TRUE(db.recordPrint(row));
}

} // namespace

TEST_F(TfrmreportTest, LocalFinancialIsOneRowPerTypeAndDayAndExportsAWorkbook) {
  const QDate day1(2026, 12, 1);
  {
    LocalRecordDatabase db(ProgramFolder() + QStringLiteral("data"));
    addPrint(db, "2026-12-01", 0, 0, 2, 20, "框");
    addPrint(db, "2026-12-01", 0, 1, 1, 15, "");
    addPrint(db, "2026-12-02", 0, 0, 3, 30, "膜");
    addPrint(db, "2026-12-02", 1, 0, 1, 5, "");
    addPrint(db, "2026-11-01", 0, 0, 9, 90, ""); // outside the range
    LocalRecordDatabase::ScrapRow scrap{QStringLiteral("M1"), QStringLiteral("2026-12-01 00:00:00"), 5, 2,
                                        QStringLiteral("op"), QStringLiteral("卡纸")};
    ASSERT_TRUE(db.insertScrap(scrap));
    ASSERT_TRUE(db.insertUpload({QStringLiteral("M1"), QStringLiteral("D:/p/1.jpg"), QStringLiteral("0001"),
                                 QStringLiteral("2026-12-01 09:00:00")}));
  }
  Tfrmreport w(m_prompter, hooks(false));
  EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("grpDataType"))->findChildren<QRadioButton*>().at(1)->isChecked(), true);
  EXPECT_TRUE(m_requests.isEmpty());
  chooseLocalRange(w, day1, day1.addDays(1));
  auto* pages = w.findChild<QTabWidget*>(QStringLiteral("sPageControl"));
  EXPECT_EQ(rowCount(list(w, "lvUpload")), 1);
  screenshot(w, QStringLiteral("Tfrmreport-upload.png"));

  pages->setCurrentIndex(2);
  QTreeView* financial = list(w, "lvFinancial");
  ASSERT_EQ(rowCount(financial), 2); // photos on two days; the receipt is another type
  // The first day has two photo rows on different papers, merged into one: 20 + 15 gives 35.00,
  // and 2 + 1 copies give 3.
  const QStringList first{text(financial, 0, 1), text(financial, 0, 2),
                          text(financial, 0, 3), text(financial, 0, 5),
                          text(financial, 0, 8), text(financial, 0, 9)};
  EXPECT_EQ(first, (QStringList{QStringLiteral("2026-12-01"), QStringLiteral("照片"), QStringLiteral("35.00"),
                                QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
  // The second day itself recorded only 膜. The notes run on from the row before, and the empty
  // note between them adds no comma.
  EXPECT_EQ(text(financial, 1, 7), QStringLiteral("框,膜"));
  // The photos come to 20 + 15 + 30 = 65, and the extra amount of 1 on each of the three rows
  // makes 68. The receipt's 5 is left out and has its own label on the print page.
  EXPECT_TRUE(labels(financial).contains(QStringLiteral("总额: 68.00")));
  screenshot(w, QStringLiteral("Tfrmreport-financial.png"));

  pages->setCurrentIndex(3);
  EXPECT_TRUE(labels(list(w, "lvScrapData")).contains(QStringLiteral("A4 : 2")));
  screenshot(w, QStringLiteral("Tfrmreport-scrap.png"));

  pages->setCurrentIndex(1);
  QTreeView* print = list(w, "lvPrint");
  ASSERT_EQ(rowCount(print), 4);
  EXPECT_TRUE(labels(print).contains(QStringLiteral("小票金额: 5.00")));
  screenshot(w, QStringLiteral("Tfrmreport-print.png"));

  QTemporaryDir dir;
  m_exportPath = dir.filePath(QStringLiteral("print.xlsx"));
  w.exportShown();
  const QDeadlineTimer deadline(20000);
  // No event loop runs in the test body, so events are handled here. The loop waits for the
  // message as well as for the end of the export, because the next check reads that message.
  while ((w.exporting() || m_prompter.shown.isEmpty()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_FALSE(m_prompter.shown.isEmpty());
  EXPECT_EQ(m_prompter.shown.last().text, QStringLiteral("打印数据导出成功!"));
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), m_exportPath, QStringLiteral("xl/workbook.xml")});
  ASSERT_TRUE(unzip.waitForFinished(10000));
  EXPECT_TRUE(QString::fromUtf8(unzip.readAllStandardOutput())
                  .contains(QStringLiteral("打印记录") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
  // The four listed rows as the list shows them, then the totals.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), m_exportPath, QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(unzip.waitForFinished(10000));
  const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_EQ(sheet.count(QStringLiteral("<t>M1</t>")), 4);
  EXPECT_TRUE(sheet.contains(QStringLiteral("<t>小票金额</t>")));
}

TEST_F(TfrmreportTest, ServerRepliesFillClearOrKeepTheList) {
  Tfrmreport w(m_prompter, hooks(true));
  ASSERT_EQ(m_requests.size(), 1);
  EXPECT_EQ(m_requests[0].first, RequestKind::UploadQuery);
  EXPECT_TRUE(w.querying());
  reply(R"({"code":0,"data":[{"mid":"M1","fileurl":"a\\b.jpg","fileno":"1","create_time":"t","download_count":"2","pflag":1},
                             {"mid":"M1","fileurl":"c.jpg","fileno":"2","create_time":"t","download_count":0,"pflag":0}]})");
  QTreeView* upload = list(w, "lvUpload");
  ASSERT_EQ(rowCount(upload), 2);
  // The raw string holds a JSON escape, so the value received has a single backslash between a and
  // b, and the list drops it.
  EXPECT_EQ(text(upload, 0, 1), QStringLiteral("ab.jpg"));
  EXPECT_EQ(text(upload, 0, 5), QStringLiteral("已打印"));
  EXPECT_TRUE(labels(upload).contains(QStringLiteral("上传总数 : 2")));

  // An empty array empties the list; the totals stay.
  w.refresh();
  reply(R"({"code":0,"data":[]})");
  EXPECT_EQ(rowCount(upload), 0);
  EXPECT_TRUE(labels(upload).contains(QStringLiteral("上传总数 : 2")));

  // An expired login whose re-login fails: logged, controls back, nothing repeated.
  w.refresh();
  // Counted after refresh(), so its own request is already included and an equal size after the
  // reply means that the query was not sent again.
  const qsizetype sent = m_requests.size();
  reply(R"({"code":-1})");
  EXPECT_EQ(m_requests.size(), sent);
  EXPECT_FALSE(w.querying());

  // Another failure code clears list and totals.
  w.refresh();
  reply(R"({"code":3})");
  EXPECT_TRUE(labels(upload).contains(QStringLiteral("上传总数 : 0")));
  // Unreadable replies only give the controls back.
  w.refresh();
  reply("<html>");
  EXPECT_FALSE(w.querying());
}
