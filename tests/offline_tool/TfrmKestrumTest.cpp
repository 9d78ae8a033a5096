/*
 * The tool's window is driven through complete runs against the simulated service: a normal day,
 * records without photos, an interrupted run, missing or refused accounts and damaged or
 * manipulated data files. Each test shapes data.xml first, mostly through a station store, then
 * opens the tool, starts the upload and waits for a status. The outcome is judged from three
 * sides: the widgets and recorded messages, what the service holds, and what a fresh load of
 * data.xml still lists. An item should be gone from the file once it has been sent, which is what
 * makes a restart possible.
 */
#include "KestrumTestSupport.h"
#include "KestrumTexts.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// An unreadable file gives an empty array.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(KestrumTest, AFullRunSendsEverythingOnceAndEmptiesTheLists) {
  auto station = stationStore();
  QStringList names;
  for (int i = 1; i <= 3; ++i) {
    const QString name = QStringLiteral("000%1.jpg").arg(i);
    names.append(name);
    // For i = 1 this adds photo 0001.jpg with hue 90, followed by a print and an upload record for
    // 0001.
    ASSERT_TRUE(station->addFileTransfer(photo(name, i * 90)));
    ASSERT_TRUE(station->addPrintRecord(printRecord(QStringLiteral("000%1").arg(i))));
    ASSERT_TRUE(station->addUploadRecord(uploadRecord(QStringLiteral("000%1").arg(i))));
  }

  // A pause of 150 ms instead of the default 10 ms leaves time to see the list filled while the
  // run is still going.
  TfrmKestrum& tool = openTool(std::chrono::milliseconds(150));
  EXPECT_EQ(tool.windowTitle(), KestrumText::kTitle);
  EXPECT_EQ(tool.size(), QSize(370, 568));
  screenshot(tool, QStringLiteral("kestrum-before.png"));
  auto* list = tool.findChild<QTreeWidget*>(QStringLiteral("lvTask"));
  ASSERT_NE(list, nullptr);
  tool.findChild<QPushButton*>(QStringLiteral("btnUpload"))->click();
  ASSERT_TRUE(waitUntil([&] { return list->topLevelItemCount() == 3; }));
  // The first column shows the photo's number without its extension: 0001 for 0001.jpg.
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("0001"));
  ASSERT_TRUE(waitForStatus(KestrumText::kAllDone)) << tool.statusText().toStdString();
  screenshot(tool, QStringLiteral("kestrum-after.png"));

  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list->topLevelItem(i)->foreground(0).color(), QColor(Qt::blue));
    EXPECT_EQ(list->topLevelItem(i)->text(1), QStringLiteral("100%"));
    EXPECT_EQ(list->topLevelItem(i)->text(2), QStringLiteral("上传完成"));
    EXPECT_EQ(list->topLevelItem(i)->text(3), QStringLiteral("4"));
  }
  QStringList sentPrints = storedField(QStringLiteral("print_records"), QStringLiteral("fileno"));
  // The arrival order is not part of the check, so the numbers are sorted before they are
  // compared.
  sentPrints.sort();
  EXPECT_EQ(sentPrints, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
  // The record carries this name as %E5%BC%A0; finding the character itself shows that it was
  // decoded as UTF-8 on the way.
  EXPECT_EQ(storedField(QStringLiteral("print_records"), QStringLiteral("picmaker")).value(0), QStringLiteral("张"));
  EXPECT_EQ(storedField(QStringLiteral("upload_records"), QStringLiteral("fileno")).size(), 3);
  for (const QString& name : names) {
    // The bytes must be identical to the copy in the store, so the photo may not be compressed
    // again or altered.
    EXPECT_EQ(fileBytes(sim().ftpRoot() + QStringLiteral("/uploads/demo20240601001/") + name),
              fileBytes(m_store + QStringLiteral("/Photo/demo20240601001/") + name));
  }
  const auto left = reload();
  EXPECT_EQ(left->fileTransferCount() + left->printRecordCount() + left->uploadRecordCount(), 0);
  EXPECT_EQ(left->mid(), QStringLiteral("demo"));
  EXPECT_FALSE(tool.findChild<QPushButton*>(QStringLiteral("btnUpload"))->isEnabled());
  // Finished: the tool closes without asking.
  EXPECT_TRUE(tool.close());
  // Covers the whole run, not just the closing: no message box may have appeared at any point.
  EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join(u'\n').toStdString();
}

TEST_F(KestrumTest, OnlyPrintRecordsFinishWithTheOverallBarAtMaximumZero) {
  auto station = stationStore();
  ASSERT_TRUE(station->addPrintRecord(printRecord(QStringLiteral("P1"))));
  // Records with the same photo number are separate prints and must both arrive, hence the count
  // of 2 below.
  ASSERT_TRUE(station->addPrintRecord(printRecord(QStringLiteral("P1")))); // two prints of one photo
  TfrmKestrum& tool = openTool();
  tool.btnUploadClick();
  ASSERT_TRUE(waitForStatus(KestrumText::kAllDone));
  EXPECT_EQ(tool.findChild<QProgressBar*>(QStringLiteral("pbFTPTrans"))->maximum(), 0);
  EXPECT_EQ(storedField(QStringLiteral("print_records"), QStringLiteral("fileno")).size(), 2);
  EXPECT_EQ(reload()->printRecordCount(), 0);
}

TEST_F(KestrumTest, ARestartAfterAnInterruptedRunShowsOnlyTheRest) {
  auto station = stationStore();
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(station->addFileTransfer(photo(QStringLiteral("000%1.jpg").arg(i), i * 60)));
  }
  // The 400 ms pause before a task keeps the run going long enough to switch the mode and close
  // the window midway.
  TfrmKestrum& first = openTool(std::chrono::milliseconds(400));
  first.btnUploadClick();
  // The mode choice switches the running transfer thread at once.
  ASSERT_TRUE(waitUntil([&] { return first.session()->transferClient() == 0; }));
  first.findChild<QRadioButton*>(QStringLiteral("rbICS"))->click();
  EXPECT_EQ(first.session()->transferClient(), 1);
  // At least one photo must be finished, or the restart would have the full list again and prove
  // nothing.
  ASSERT_TRUE(waitUntil([&] { return first.photosDone() >= 1; }, 30000));
  m_answerYes = false;
  EXPECT_FALSE(first.close()); // "No" keeps the window
  EXPECT_EQ(m_shown.last(), KestrumText::kHint + u'|' + KestrumText::kQuitQuestion);
  m_answerYes = true;
  EXPECT_TRUE(first.close());
  // Read after closing, as more photos may have finished since the wait, and copied because the
  // window is destroyed below.
  const int done = first.photosDone();
  ASSERT_LT(done, 4);
  m_window.reset();
  // With one photo done, three must be left in the file; the second window then has to list
  // exactly these.
  EXPECT_EQ(reload()->fileTransferCount(), 4 - done);

  TfrmKestrum& second = openTool();
  second.btnUploadClick();
  auto* list = second.findChild<QTreeWidget*>(QStringLiteral("lvTask"));
  ASSERT_TRUE(waitUntil([&] { return list->topLevelItemCount() > 0; }));
  EXPECT_EQ(list->topLevelItemCount(), 4 - done);
  ASSERT_TRUE(waitForStatus(KestrumText::kAllDone));
  EXPECT_EQ(reload()->fileTransferCount(), 0);
  // All four must be at the service, those from the first run as well as those from the second.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(QFile::exists(sim().ftpRoot() + QStringLiteral("/uploads/demo20240601001/000%1.jpg").arg(i))) << i;
  }
}

TEST_F(KestrumTest, StartAndButtonChecksShowTheirMessages) {
  TfrmKestrum& none = openTool();
  // No station store has been made yet, so the folder has no data.xml and the message comes at
  // start. The click afterwards adds a second one.
  EXPECT_EQ(m_shown, QStringList{KestrumText::kHint + u'|' + KestrumText::kNoDataFile});
  none.btnUploadClick();
  EXPECT_EQ(m_shown.size(), 2);

  auto station = stationStore(QString());
  ASSERT_TRUE(station->addPrintRecord(printRecord(QStringLiteral("X"))));
  m_shown.clear();
  // This replaces the first window, so the earlier reference must not be used from here on.
  TfrmKestrum& noAccount = openTool();
  EXPECT_TRUE(m_shown.isEmpty());
  noAccount.btnUploadClick();
  EXPECT_EQ(m_shown, QStringList{KestrumText::kError + u'|' + KestrumText::kNoAccount});
  // Without an account no run begins, and the button stays usable, unlike after a refused login.
  EXPECT_TRUE(noAccount.findChild<QPushButton*>(QStringLiteral("btnUpload"))->isEnabled());
}

TEST_F(KestrumTest, ARefusedLoginKeepsTheButtonDisabled) {
  auto station = stationStore(QStringLiteral("nobody"));
  ASSERT_TRUE(station->addPrintRecord(printRecord(QStringLiteral("X"))));
  TfrmKestrum& tool = openTool();
  tool.btnUploadClick();
  // The wait ends when the status leaves the first stage, whatever text follows it.
  ASSERT_TRUE(waitUntil([&] { return tool.statusText() != KestrumText::kStages[0]; }, 15000));
  EXPECT_FALSE(tool.findChild<QPushButton*>(QStringLiteral("btnUpload"))->isEnabled());
  EXPECT_TRUE(storedField(QStringLiteral("print_records"), QStringLiteral("fileno")).isEmpty());
  // The record was not sent, so it must still be in the file for a later attempt.
  EXPECT_EQ(reload()->printRecordCount(), 1);
}

// data.xml travels on removable drives: whatever it says, nothing outside its folder is read
// or sent, and the tool finishes.
TEST_F(KestrumTest, AHostileDataFileSendsNothingFromOutsideAndFinishes) {
  auto station = stationStore();
  ASSERT_TRUE(station->addFileTransfer(photo(QStringLiteral("0001.jpg"), 10)));
  ASSERT_TRUE(station->addPrintRecord(printRecord(QStringLiteral("0001"))));
  const QString secret = m_dir.filePath(QStringLiteral("secret.jpg"));
  ASSERT_TRUE(QImage(50, 50, QImage::Format_RGB32).save(secret, "JPG"));
  // The link itself lies inside the store's photo folder and only its target is outside, so a
  // check of the path text alone would accept it.
  QFile::link(secret, m_store + QStringLiteral("/Photo/demo20240601001/link.jpg"));

  // Hostile items appended by hand: absolute, upwards, a symlink out, a missing photo,
  // garbage numbers, and ten thousand more absolute ones.
  QByteArray text = fileBytes(m_store + QStringLiteral("/data.xml"));
  QByteArray items;
  // The three values are filled in by one arg() call, so a percent sign inside a path is not taken
  // for another marker. Without extra, the scale becomes "abc", which is no number.
  auto item = [&](const QString& local, const QString& name, const QString& extra = {}) {
    items += QStringLiteral("<Item LocalFile=\"%1\" Frame=\"\" DestPath=\"/uploads/x\" DestFile=\"uploads/x/%2\" "
                            "FileName=\"%2\" scale=\"%3\" compress=\"yes\" pflag=\"0\" ColorIndex=\"-\"/>")
                 .arg(local, name, extra.isEmpty() ? QStringLiteral("abc") : extra)
                 .toUtf8();
  };
  item(secret, QStringLiteral("abs.jpg"));
  item(QStringLiteral("Photo/../../../secret.jpg"), QStringLiteral("up.jpg"));
  item(QStringLiteral("Photo\\demo20240601001\\link.jpg"), QStringLiteral("link.jpg"));
  item(QStringLiteral("Photo/demo20240601001/missing.jpg"), QStringLiteral("missing.jpg"), QStringLiteral("99999999999999"));
  for (int i = 0; i < 10000; ++i) {
    item(QStringLiteral("/tmp/x%1.jpg").arg(i), QStringLiteral("x%1.jpg").arg(i));
  }
  const int at = text.indexOf("</FileTransInfo>");
  // indexOf() gives -1 if the closing tag is absent. Inserting just before the tag makes the new
  // items siblings of the genuine one.
  ASSERT_GT(at, 0);
  text.insert(at, items);
  QFile out(m_store + QStringLiteral("/data.xml"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(text);
  // Closed before the tool is opened, so that all of the roughly ten thousand items are on disk
  // when it loads.
  out.close();

  TfrmKestrum& tool = openTool();
  tool.btnUploadClick();
  ASSERT_TRUE(waitForStatus(KestrumText::kAllDone, 60000)) << tool.statusText().toStdString();
  // 1 genuine item, 4 special ones and 10000 absolute paths make 10005: refused items count as
  // done too, otherwise the run would not reach its end.
  EXPECT_EQ(tool.photosDone(), 10005);
  const QStringList uploaded = QDir(sim().ftpRoot() + QStringLiteral("/uploads/demo20240601001")).entryList(QDir::Files);
  EXPECT_TRUE(uploaded.contains(QStringLiteral("0001.jpg")));
  EXPECT_FALSE(uploaded.contains(QStringLiteral("link.jpg")));
  EXPECT_FALSE(QDir(sim().ftpRoot() + QStringLiteral("/uploads/x")).exists());
  // The absolute path, the upward path, the link and the 10000 others add up to 10003; the genuine
  // photo and the missing one are no longer listed.
  EXPECT_EQ(reload()->fileTransferCount(), 10003); // refused items stay in the file, unsent
}

TEST_F(KestrumTest, ADataFileThatIsNotUtf8IsRefusedWithoutCrashing) {
  QFile out(m_store + QStringLiteral("/data.xml"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The byte 0xff cannot occur in UTF-8, so the declared encoding does not hold for the mid value.
  out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><OfflineData><SoftInfo mid=\"\xff\xfe\x80\" pwd=\"x\"/>");
  out.close();
  TfrmKestrum& tool = openTool();
  tool.btnUploadClick();
  // Exactly one message is expected: nothing is reported at start, and the click finds no account.
  EXPECT_EQ(m_shown, QStringList{KestrumText::kError + u'|' + KestrumText::kNoAccount});
  // The unreadable data is kept under a second name, so its content is still there to look at.
  EXPECT_TRUE(QFile::exists(m_store + QStringLiteral("/data.xml.damaged")));
  EXPECT_TRUE(sim().requestsOf(QStringLiteral("login")).isEmpty());
}

} // namespace
