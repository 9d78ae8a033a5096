/*
 * Drives the operation log through its whole path inside a temporary program folder. AddLog puts
 * entries in a shared in-memory list, SaveLog writes that list as the day's XML file, LoadLog
 * appends the file's entries to the list, and UploadLog sends the day to a test FTP server. The
 * list, the clock, the on/off query and the settings belong to the process, so a derived fixture
 * runs its base's SetUp first and its TearDown last. The final test drives LogSaver alone, with a
 * save function that blocks until the test lets it go.
 */
#include "ClientConfig.h"
#include "FtpInfo.h"
#include "FtpTestServer.h"
#include "OperationLog.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "UserInfo.h"
#include "LogSaver.h"
#include "TLoadLogData.h"
#include "WaitUntil.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QDateTime kNow(QDate(2024, 5, 6), QTime(10, 20, 30, 789));

class OperationLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    SetProgramFolder(m_dir.path());
    // The function reads m_now at each call, so a test moves the log's time just by assigning the
    // member.
    SetLogClock([this] { return m_now; });
    SetLogEnabledQuery([this] { return m_enabled.load(); });
    ClearLogList();
  }
  void TearDown() override {
    ClearLogList();
    // Both installed functions capture this fixture, which is destroyed after the test, so they
    // must be taken out of the process-wide hooks here.
    SetLogClock({});
    SetLogEnabledQuery({});
  }

  // Matches the log's own file name only while m_now stays on the date of kNow.
  QString todayFile() const { return m_dir.filePath(QStringLiteral("2024-05-06.log")); }

  QTemporaryDir m_dir;
  QDateTime m_now = kNow;
  // Atomic because AddLog also runs on worker threads and may ask for this value there.
  std::atomic<bool> m_enabled{true};
};

TEST_F(OperationLogTest, SavedDayFileReloadsTheSameEntries) {
  AddLog(QStringLiteral("开机自动运行：禁用 -> 启用"), QStringLiteral("操作成功 "), 1);
  // 10:20:30.789 plus 65 seconds is 10:21:35.789, which the file shows as 10:21:35.
  m_now = m_now.addSecs(65);
  // Markup characters and an emoji that gb2312 has no code for: the reload below matches only if
  // both are escaped on saving and restored on loading.
  AddLog(QStringLiteral("上传文件 <a&b> \"😀\""), QStringLiteral("操作失败 网络异常!"), 0);
  SaveLog();

  const QByteArray bytes = ReadTestFile(todayFile());
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
  EXPECT_TRUE(bytes.contains(TextCodec::toGbk(QStringLiteral("开机自动运行"))));
  const auto root = Xml::parse(bytes);
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->name, QStringLiteral("Log"));
  ASSERT_EQ(root->children.size(), 2);
  const XmlElement& first = root->children[0];
  EXPECT_EQ(first.name, QStringLiteral("Item"));
  EXPECT_EQ(first.attribute(QStringLiteral("Time")), QStringLiteral("10:20:30")); // milliseconds dropped
  EXPECT_EQ(first.attribute(QStringLiteral("Success")), QStringLiteral("1"));
  EXPECT_EQ(root->children[1].attribute(QStringLiteral("Time")), QStringLiteral("10:21:35"));
  EXPECT_EQ(root->children[1].attribute(QStringLiteral("Success")), QStringLiteral("0"));

  const QList<TLogInfo> saved = LogEntries().snapshot();
  ClearLogList();
  EXPECT_EQ(LogEntries().size(), 0);
  LoadLog();
  const QList<TLogInfo> loaded = LogEntries().snapshot();
  ASSERT_EQ(loaded.size(), saved.size());
  for (qsizetype i = 0; i < saved.size(); ++i) {
    // The file holds whole seconds, so this is equal only if the list had already dropped the 789
    // milliseconds when the entry was added.
    EXPECT_EQ(loaded[i].Time, saved[i].Time);
    EXPECT_EQ(loaded[i].Action, saved[i].Action);
    EXPECT_EQ(loaded[i].Nodes, saved[i].Nodes);
    EXPECT_EQ(loaded[i].Success, saved[i].Success);
  }
}

TEST_F(OperationLogTest, LoadingIsLenientAboutValuesAndAppendsAfterEarlierEntries) {
  AddLog(QStringLiteral("before load"), QString(), 1);
  // Only Success values that are plain numbers in range count: "yes", "1.0" and "256" all become
  // 0. A time without leading zeros is accepted, and an unreadable or absent one becomes midnight.
  // The element name is not checked, and lower-case "success" and "Extra" are ignored.
  ASSERT_TRUE(WriteTestFile(todayFile(), TextCodec::toGbk(QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Log>\r\n"
      "<Item Time=\"08:00:01\" Action=\"打印\" Nodes=\"\" Success=\"yes\"/>\r\n"
      "<Item Time=\"08:00:02\" Action=\"b\" Success=\"1.0\"/>\r\n"
      "<Item Time=\"8:0:3\" Action=\"c\" Success=\"256\"/>\r\n"
      "<Entry Time=\"not a time\" Action=\"d\" success=\"1\" Success=\"1\" Extra=\"x\"/>\r\n"
      "<Item Action=\"e\" Nodes=\"n\" Success=\"0\"/>\r\n"
      "</Log>\r\n"))));
  LoadLog();
  const QList<TLogInfo> entries = LogEntries().snapshot();
  ASSERT_EQ(entries.size(), 6);
  EXPECT_EQ(entries[0].Action, QStringLiteral("before load"));
  const struct {
    const char* action;
    QTime time;
    quint8 success;
  } expected[] = {{"打印", QTime(8, 0, 1), 0}, {"b", QTime(8, 0, 2), 0}, {"c", QTime(8, 0, 3), 0},
                  {"d", QTime(0, 0), 1},        {"e", QTime(0, 0), 0}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].action);
    // Index 0 is the entry added before loading, so row i of the table is found at i + 1.
    EXPECT_EQ(entries[i + 1].Action, QString::fromUtf8(expected[i].action));
    EXPECT_EQ(entries[i + 1].Time, expected[i].time);
    EXPECT_EQ(entries[i + 1].Success, expected[i].success);
  }
  EXPECT_EQ(entries[5].Nodes, QStringLiteral("n"));
}

// The loader runs late, on a worker; a save that comes first must not replace the earlier
// runs' entries of the day before they were read, nor may the loader then add them twice.
TEST_F(OperationLogTest, ASaveBeforeTheAnnouncedLoadKeepsTheDaysEarlierEntriesOnce) {
  // Leaves a day file as an earlier run would, then empties the list as a new start does.
  AddLog(QStringLiteral("earlier run"), QString(), 1);
  SaveLog();
  ClearLogList();

  // Must come before the save: it tells the log that the file still holds entries the list lacks.
  // Without it SaveLog would have no reason to keep "earlier run".
  ExpectLogLoad();
  AddLog(QStringLiteral("this run"), QString(), 1);
  SaveLog();
  LoadExpectedLog();

  QStringList actions;
  for (const TLogInfo& entry : LogEntries().snapshot()) {
    actions.append(entry.Action);
  }
  // Sorted because the test does not fix whether the loaded entry stands before or after the new
  // one.
  actions.sort();
  EXPECT_EQ(actions, (QStringList{QStringLiteral("earlier run"), QStringLiteral("this run")}));
  const auto saved = Xml::parse(ReadTestFile(todayFile()));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->children.size(), 2);
}

TEST_F(OperationLogTest, TruncatedFileKeepsTheEntriesBeforeTheBreak) {
  AddLog(QStringLiteral("one"), QString(), 1);
  AddLog(QStringLiteral("two"), QString(), 0);
  AddLog(QStringLiteral("three"), QString(), 1);
  SaveLog();
  const QByteArray whole = ReadTestFile(todayFile());
  // The cut falls inside the third item's Action value, so two complete items remain, followed by
  // a broken one.
  const qsizetype cut = whole.indexOf("three");
  ASSERT_GT(cut, 0);
  ClearLogList();

  ASSERT_TRUE(WriteTestFile(todayFile(), whole.left(cut)));
  LoadLog();
  QList<TLogInfo> entries = LogEntries().snapshot();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].Action, QStringLiteral("one"));
  EXPECT_EQ(entries[1].Action, QStringLiteral("two"));
  EXPECT_EQ(entries[1].Success, 0);

  // Garbage or a missing file add nothing.
  ClearLogList();
  ASSERT_TRUE(WriteTestFile(todayFile(), "not xml"));
  LoadLog();
  // The list is not cleared between the two loads, so the one size check at the end covers both
  // the garbage and the missing file.
  QFile::remove(todayFile());
  LoadLog();
  EXPECT_EQ(LogEntries().size(), 0);
}

TEST_F(OperationLogTest, DeleteOldLogsKeepsOnlyTodaysFile) {
  // The suffix alone decides, whatever its case and whether or not the file is hidden or named
  // after a date. "2024-05-06.LOG" differs from today's file only in case, so this list needs a
  // file system that tells the two apart.
  const QStringList doomed{QStringLiteral("2024-05-05.log"), QStringLiteral("notes.log"),
                           QStringLiteral("2024-05-06.LOG"), QStringLiteral(".hidden.log")};
  const QStringList kept{QStringLiteral("2024-05-06.log"), QStringLiteral("keep.txt"), QStringLiteral("log"),
                         QStringLiteral("x.log.bak")};
  for (const QString& name : doomed + kept) {
    ASSERT_TRUE(WriteTestFile(m_dir.filePath(name), "x"));
  }
  // A folder whose name ends in .log is neither removed nor searched.
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("folder.log")));
  ASSERT_TRUE(WriteTestFile(m_dir.filePath(QStringLiteral("folder.log/inner.log")), "x"));

  DeleteOldLogs();

  for (const QString& name : doomed) {
    EXPECT_FALSE(QFile::exists(m_dir.filePath(name))) << name.toStdString();
  }
  for (const QString& name : kept) {
    EXPECT_TRUE(QFile::exists(m_dir.filePath(name))) << name.toStdString();
  }
  EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("folder.log/inner.log"))));
}

TEST_F(OperationLogTest, ConcurrentAddsKeepEveryEntryAndSnapshotsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (int n = 0; n < kPerThread; ++n) {
        // Each entry carries its thread and running number, for example "2:17", which lets the
        // check below rebuild the order per thread.
        AddLog(QStringLiteral("%1:%2").arg(t).arg(n), QString(), quint8(n % 2));
      }
    });
  }
  // Saves over and over while the writers add, so that saving and adding overlap.
  std::thread saver([&] {
    while (!done.load()) {
      SaveLog();
    }
  });
  qsizetype previous = 0;
  while (LogEntries().size() < kThreads * kPerThread) {
    const QList<TLogInfo> snapshot = LogEntries().snapshot();
    // Nothing clears the list during this loop, so a later snapshot can never be shorter than an
    // earlier one.
    ASSERT_GE(snapshot.size(), previous);
    previous = snapshot.size();
    for (const TLogInfo& entry : snapshot) {
      ASSERT_FALSE(entry.Action.isEmpty());
    }
  }
  for (auto& writer : writers) {
    writer.join();
  }
  done = true;
  saver.join();

  const QList<TLogInfo> all = LogEntries().snapshot();
  ASSERT_EQ(all.size(), kThreads * kPerThread);
  // next[t] is the number due from thread t. Entries of different threads may mix freely, but
  // those of one thread must count 0, 1, 2 and so on without a gap.
  std::vector<int> next(kThreads, 0);
  for (const TLogInfo& entry : all) {
    const QStringList parts = entry.Action.split(u':');
    ASSERT_EQ(parts.size(), 2);
    const int thread = parts[0].toInt();
    ASSERT_EQ(parts[1].toInt(), next[size_t(thread)]++) << "entries of one thread out of order";
  }
  // The saver's last round may have begun before the final entries arrived, so one more save is
  // needed before the file can be expected to hold all 8000.
  SaveLog();
  ClearLogList();
  LoadLog();
  EXPECT_EQ(LogEntries().size(), kThreads * kPerThread);
}

class LogUploadTest : public OperationLogTest {
protected:
  void SetUp() override {
    OperationLogTest::SetUp();
    ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
  }
  FtpEndpoint endpoint() const { return {m_server.host(), m_server.port(), m_server.user(), m_server.password()}; }
  // The remote path is made of the log clock's date and the id given to UploadLog.
  QByteArray remote() const { return m_server.readRemote(QStringLiteral("log/2024-05-06/M1001.xml")); }

  FtpTestServer m_server;
};

// The day's file is whole each time, so the remote copy is replaced: appended copies would
// give a file of several documents that no reader takes.
TEST_F(LogUploadTest, TwoUploadsInOneDayLeaveTheWholeDayOnce) {
  AddLog(QStringLiteral("第一"), QString(), 1);
  ASSERT_TRUE(UploadLog(endpoint(), QStringLiteral("M1001")));
  const QByteArray firstDocument = ReadTestFile(todayFile());
  // The test never calls SaveLog, so UploadLog itself has to write the day file before sending it,
  // byte for byte.
  EXPECT_EQ(remote(), firstDocument);

  AddLog(QStringLiteral("第二"), QString(), 0);
  ASSERT_TRUE(UploadLog(endpoint(), QStringLiteral("M1001")));
  const QByteArray secondDocument = ReadTestFile(todayFile());
  // Shows that the second upload had new content; otherwise a remote file left over from the first
  // would also pass.
  EXPECT_NE(firstDocument, secondDocument);
  EXPECT_EQ(remote(), secondDocument);
}

TEST_F(LogUploadTest, LoggingOffRecordsNothingButStillUploadsWhatIsThere) {
  AddLog(QStringLiteral("recorded"), QString(), 1);
  // The switch governs AddLog only; entries already in the list can still be saved and uploaded.
  m_enabled = false;
  AddLog(QStringLiteral("ignored"), QString(), 1);
  EXPECT_EQ(LogEntries().size(), 1);

  ASSERT_TRUE(UploadLog(endpoint(), QStringLiteral("M1001")));
  const auto root = Xml::parse(remote());
  ASSERT_TRUE(root.has_value());
  ASSERT_EQ(root->children.size(), 1);
  EXPECT_EQ(root->children[0].attribute(QStringLiteral("Action")), QStringLiteral("recorded"));
}

TEST_F(LogUploadTest, FailedUploadsReportFalse) {
  AddLog(QStringLiteral("x"), QString(), 1);
  FtpEndpoint wrong = endpoint();
  wrong.password = QStringLiteral("wrong");
  EXPECT_FALSE(UploadLog(wrong, QStringLiteral("M1001")));
  // The login is right here, so it is the id that is refused: it would lead out of the day's
  // folder.
  EXPECT_FALSE(UploadLog(endpoint(), QStringLiteral("../M1001")));

  // The day file cannot be written: nothing to send.
  SetProgramFolder(m_dir.filePath(QStringLiteral("missing-folder")));
  EXPECT_FALSE(UploadLog(endpoint(), QStringLiteral("M1001")));
  // Put back so that the next failure can only come from the stopped server.
  SetProgramFolder(m_dir.path());

  const FtpEndpoint gone = endpoint();
  m_server.stop();
  EXPECT_FALSE(UploadLog(gone, QStringLiteral("M1001")));
  // None of the four failed calls may leave a file at the remote path.
  EXPECT_TRUE(remote().isEmpty());
}

} // namespace

namespace {

// The station's own settings drive logging and the upload when no seam is set.
class ConfiguredLogTest : public LogUploadTest {
protected:
  void SetUp() override {
    LogUploadTest::SetUp();
    // Removes the query the base fixture has just set, so that AddLog falls back to
    // EnableSystemLog in the client configuration.
    SetLogEnabledQuery({});
    m_savedFtp = FtpInfo();
  }
  void TearDown() override {
    // These settings outlive the fixture, so they are reset before the base cleans up.
    FtpInfo() = m_savedFtp;
    EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = false; });
    EditUserInfo([](TUserInfo& info) { info.mid.clear(); });
    LogUploadTest::TearDown();
  }
  TFtpInfo m_savedFtp;
};

TEST_F(ConfiguredLogTest, EnableSystemLogSwitchesRecordingOnEveryThread) {
  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = false; });
  AddLog(QStringLiteral("off"), QString(), 1);
  // Joined at once, so the worker's call is over before the count is read.
  std::thread([] { AddLog(QStringLiteral("off, worker"), QString(), 1); }).join();
  EXPECT_EQ(LogEntries().size(), 0);

  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = true; });
  AddLog(QStringLiteral("on"), QString(), 1);
  std::thread([] { AddLog(QStringLiteral("on, worker"), QString(), 1); }).join();
  EXPECT_EQ(LogEntries().size(), 2);
}

TEST_F(ConfiguredLogTest, UploadUsesTheStationsFtpSettingsAndAccount) {
  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = true; });
  FtpInfo().host = m_server.host();
  FtpInfo().port = m_server.port();
  FtpInfo().user = m_server.user();
  FtpInfo().password = m_server.password();
  EditUserInfo([](TUserInfo& info) { info.mid = QStringLiteral("M1001"); });
  AddLog(QStringLiteral("hourly"), QString(), 1);
  // Without arguments the server comes from FtpInfo and the remote file name from the user's mid,
  // which gives the same path that remote() reads.
  ASSERT_TRUE(UploadLog());
  EXPECT_EQ(remote(), ReadTestFile(todayFile()));
}

} // namespace

namespace {

// Requests made while a save runs are coalesced into one save after it: never a queue of
// saves, never a change left unsaved.
TEST(LogSaver, RequestsDuringASaveBecomeOneMoreSave) {
  std::mutex gate;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> saves{0};
  std::atomic<bool> firstStarted{false};
  LogSaver saver([&] {
    // Only the first save waits at the gate; later ones return at once. The predicate also covers
    // a gate opened before the wait begins.
    if (saves++ == 0) {
      firstStarted = true;
      std::unique_lock lock(gate);
      opened.wait(lock, [&] { return open; });
    }
  });
  saver.request();
  // The first save must already be running, or the requests below could merge into it and the
  // total would be 1.
  ASSERT_TRUE(waitUntil([&] { return firstStarted.load(); }));
  for (int i = 0; i < 100; ++i) {
    saver.request();
  }
  {
    const std::lock_guard lock(gate);
    open = true;
  }
  opened.notify_all();
  saver.flush();
  // One blocked save plus one for all 100 requests; flush returns only after that second save is
  // done.
  EXPECT_EQ(saves.load(), 2);
  // With the saver idle again, a single request gives exactly one more save.
  saver.request();
  saver.flush();
  EXPECT_EQ(saves.load(), 3);
}

} // namespace
