/*
 * Checks how the program looks for a newer version of itself: it reads install.xml from an agent's
 * folder on a simulated FTP server, compares versions, downloads the archive with its signature
 * and records it in the client configuration. The fixture publishes a signed archive or writes a
 * raw install.xml, runs one check and returns its progress messages as pairs of numbers. The first
 * number tells the step: 0 for the version result, 1 for a download that starts, 2 for a failed
 * one and 3 for a finished one. Tests then look at the configuration, local files, server events
 * and log.
 */
#include "ServiceTestSupport.h"

#include "RecordingMessageTarget.h"
#include "TUpdateThread.h"
#include "UpdateSigning.h"

#include <QDir>
#include <QFile>

namespace {

constexpr const char* kAgent = "11111111111";
// The length is passed because the data contains a zero byte, where a QByteArray built from the
// plain literal would end. The 31 bytes are the 30 written ones and the literal's closing zero.
const QByteArray kArchive("Rar!\x1a\x07\x01\x00 the new program files", 31);

struct Report {
  qint64 wParam;
  qint64 number;
  friend bool operator==(const Report&, const Report&) = default;
};
// GoogleTest finds this function by argument type and uses it in failure messages, so a report
// shows as "1/5" and not as raw bytes.
void PrintTo(const Report& r, std::ostream* out) { *out << r.wParam << '/' << r.number; }

class TUpdateThreadTest : public ServiceSimTest {
protected:
  void SetUp() override {
    ServiceSimTest::SetUp();
    // The agent folder is emptied first, so nothing published earlier can be found by a test that
    // expects no install.xml.
    QDir(agentFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(agentFolder()));
    FtpInfo().host = QStringLiteral("127.0.0.1");
    FtpInfo().port = sim().ftpPort();
    EditClientConfig([](TClientConfig& config) {
      // "old.rar" is the value from before any update. Tests of failed updates check that it is
      // still there.
      config.UpdateFile = QStringLiteral("old.rar");
      config.SoftVersion = 4;
    });
  }

  static QString agentFolder() { return sim().ftpRoot() + QStringLiteral("/ravara/") + QLatin1String(kAgent); }

  // Publishes a signed archive "u5.rar" of version 5 with install.xml.
  void publish(int version = 5, const QString& name = QStringLiteral("u5.rar"), const QByteArray& bytes = kArchive) {
    const QString source = m_dir.filePath(QStringLiteral("source/") + name);
    QDir().mkpath(QFileInfo(source).absolutePath());
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(UpdateSigning::publish(sim().ftpRoot(), source, version, QLatin1String(kAgent),
                                       QStringLiteral("欢迎光临 demo")));
  }

  // Replaces only install.xml and leaves a published archive and its signature in place, so the
  // outcome depends on the XML alone.
  static void writeInstallXml(const QByteArray& bytes) {
    QFile file(agentFolder() + QStringLiteral("/install.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // Calls check() directly and not through start(), so the work is done on the test's thread and
  // all reports are in when it returns. The adjust function can change the options before the
  // thread object is built.
  QList<Report> runCheck(int installed = 4, const std::function<void(TUpdateThread::Options&)>& adjust = {}) {
    TUpdateThread::Options options = TUpdateThread::DefaultOptions();
    if (adjust) {
      adjust(options);
    }
    RecordingMessageTarget target;
    TUpdateThread check(&target, installed, options);
    check.check();
    QList<Report> reports;
    for (const auto& entry : target.entriesOf(WindowMessage::WM_UPDATE_CHECK)) {
      reports.append({entry.wParam, entry.number});
    }
    return reports;
  }

  // With no path ending given, every event of that kind counts. An ending such as "u5.rar" does
  // not match "u5.rar.sig", so the two files are counted apart.
  static int ftpEvents(const QString& event, const QString& pathEnd = {}) {
    int count = 0;
    for (const auto value : sim().state().value(QStringLiteral("ftp_events")).toArray()) {
      const QJsonObject e = value.toObject();
      if (e.value(QStringLiteral("event")).toString() == event &&
          (pathEnd.isEmpty() || e.value(QStringLiteral("path")).toString().endsWith(pathEnd))) {
        ++count;
      }
    }
    return count;
  }

  // The refusal is tied to one file name, so install.xml can still be fetched and the check gets
  // as far as the download.
  static bool refuseRetr(const QString& name, int count) {
    return fault(QStringLiteral("ftp"), QStringLiteral("refuse"),
                 {{QStringLiteral("commands"), QJsonArray{QStringLiteral("RETR")}},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("reply"), QStringLiteral("451 Transfer aborted by fault switch.")},
                  {QStringLiteral("count"), count}});
  }

  [[nodiscard]] QByteArray local(const QString& name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Downloads in progress use names ending in .part. An empty list after a check shows that none
  // was left behind.
  [[nodiscard]] QStringList leftovers() const {
    return QDir(m_dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files);
  }
  // Looks in both text fields of an entry, so callers need not know which of them holds the file
  // name.
  [[nodiscard]] bool logHas(const QString& text) const {
    for (const TLogInfo& entry : LogEntries().snapshot()) {
      if (entry.Nodes.contains(text) || entry.Action.contains(text)) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(TUpdateThreadTest, AnAgentFolderWithoutInstallXmlOrNoAgentFolderEndsSilently) {
  // A leftover local install.xml must not be taken for the server's answer when the server has
  // none.
  QFile stale(path(QStringLiteral("install.xml")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  EXPECT_EQ(runCheck(), QList<Report>{});
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("install.xml")))) << "the local copy is removed first";

  publish();
  // The published folder belongs to another agent, so this check finds nothing and the known
  // server version stays 0.
  EXPECT_EQ(runCheck(4, [](TUpdateThread::Options& o) { o.agentId = QStringLiteral("22222222222"); }),
            QList<Report>{});
  EXPECT_EQ(ClientConfig().ServerVersion, 0);
}

TEST_F(TUpdateThreadTest, AnEqualServerVersionIsShownAndDownloadsNothing) {
  publish(5);
  // Server version 5 against installed version 5 gives the version report alone. The server
  // version and advertisement are stored all the same.
  EXPECT_EQ(runCheck(5), (QList<Report>{{0, 5}}));
  EXPECT_EQ(ClientConfig().ServerVersion, 5);
  EXPECT_EQ(ClientConfig().AdText, QStringLiteral("欢迎光临 demo")) << "the receipts' advertisement";
  EXPECT_TRUE(configDatText().contains(QStringLiteral("ServerVersion=5")));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("u5.rar"))));
  EXPECT_EQ(ftpEvents(QStringLiteral("sent"), QStringLiteral("u5.rar")), 0);
  EXPECT_FALSE(ClientConfig().Updated);
}

TEST_F(TUpdateThreadTest, ANewerSignedVersionIsDownloadedAndRecordedInPassiveAndActiveMode) {
  publish(5);
  for (const bool passive : {true, false}) {
    // The archive and the Updated flag are cleared for each mode, otherwise the second round could
    // pass on the results of the first.
    QFile::remove(path(QStringLiteral("u5.rar")));
    EditClientConfig([](TClientConfig& config) { config.Updated = false; });
    // A linktye of 0 selects passive transfers and 1 active ones.
    FtpInfo().linktye = passive ? 0 : 1;
    EXPECT_EQ(runCheck(4), (QList<Report>{{0, 5}, {1, 5}, {3, 0}})) << "passive " << passive;
    EXPECT_EQ(local(QStringLiteral("u5.rar")), kArchive);
    EXPECT_EQ(local(QStringLiteral("u5.rar.sig")).size(), 64);
    EXPECT_TRUE(ClientConfig().Updated);
    EXPECT_EQ(ClientConfig().UpdateFile, QStringLiteral("u5.rar"));
    EXPECT_TRUE(configDatText().contains(QStringLiteral("UpdateFile=u5.rar")));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
  }
}

TEST_F(TUpdateThreadTest, ADownloadThatFailsOnceThenSucceedsCountsAsDone) {
  publish(5);
  ASSERT_TRUE(refuseRetr(QStringLiteral("u5.rar"), 1));
  // The retry is not reported: the messages are the same as for a download that succeeds at once.
  EXPECT_EQ(runCheck(4), (QList<Report>{{0, 5}, {1, 5}, {3, 0}}));
  EXPECT_EQ(ftpEvents(QStringLiteral("refused")), 1);
  EXPECT_EQ(local(QStringLiteral("u5.rar")), kArchive);
  EXPECT_TRUE(ClientConfig().Updated);
}

TEST_F(TUpdateThreadTest, FourFailedAttemptsReportFailureAndRecordNothing) {
  publish(5);
  ASSERT_TRUE(refuseRetr(QStringLiteral("u5.rar"), -1));
  EXPECT_EQ(runCheck(4), (QList<Report>{{0, 5}, {1, 5}, {2, 0}}));
  // One first attempt and three more make the four refusals, yet the caller gets a single failure
  // report.
  EXPECT_EQ(ftpEvents(QStringLiteral("refused")), 4);
  EXPECT_FALSE(ClientConfig().Updated);
  EXPECT_EQ(ClientConfig().UpdateFile, QStringLiteral("old.rar"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("u5.rar"))));
  EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(TUpdateThreadTest, AnArchiveWhoseSignatureIsMissingOrWrongIsNeverRecordedNorPlaced) {
  struct Forgery {
    const char* name;
    // Each change is a function that runs inside the loop, after a fresh publish, since it alters
    // the files on the server.
    std::function<void()> apply;
  };
  const QString archive = agentFolder() + QStringLiteral("/u5.rar");
  const QList<Forgery> forgeries{
      {"archive changed after signing",
       [&] {
         QFile file(archive);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("evil");
       }},
      {"signature missing", [&] { QFile::remove(archive + QStringLiteral(".sig")); }},
      {"signature made for version 4", [&] { ASSERT_TRUE(UpdateSigning::sign(archive, 4)); }},
      {"signature made for another name",
       [&] { ASSERT_TRUE(UpdateSigning::sign(archive, 5, QStringLiteral("other.rar"))); }},
  };
  for (const Forgery& forgery : forgeries) {
    SCOPED_TRACE(forgery.name);
    publish(5);
    forgery.apply();
    // A file already stands under the archive's name, so the test can tell whether a refused
    // download replaces or removes it.
    QFile placed(path(QStringLiteral("u5.rar")));
    ASSERT_TRUE(placed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    placed.write("older archive of that name");
    placed.close();
    // Log and simulator are reset for each case, because the checks below are about this case
    // alone.
    ClearLogList();
    ASSERT_TRUE(sim().control(QJsonObject{{QStringLiteral("action"), QStringLiteral("reset")}}));

    EXPECT_EQ(runCheck(4), (QList<Report>{{0, 5}, {1, 5}, {2, 0}}));
    // At most one, not exactly one, so a case that ends before the archive is requested also
    // passes.
    EXPECT_LE(ftpEvents(QStringLiteral("sent"), QStringLiteral("u5.rar")), 1) << "a forgery is not fetched again";
    EXPECT_EQ(local(QStringLiteral("u5.rar")), QByteArray("older archive of that name"));
    EXPECT_FALSE(ClientConfig().Updated);
    EXPECT_EQ(ClientConfig().UpdateFile, QStringLiteral("old.rar"));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(logHas(QStringLiteral("u5.rar"))) << "the refusal is logged";
  }
}

TEST_F(TUpdateThreadTest, AHostileInstallXmlIsRefusedWithoutCrashing) {
  publish(5);
  struct Hostile {
    const char* name;
    QByteArray xml;
    QList<Report> reports;
  };
  QByteArray deep;
  // The tags are opened and not closed, so a parser has to go 5000 levels down before it meets the
  // end of the data.
  for (int i = 0; i < 5000; ++i) {
    deep += "<a>";
  }
  const QByteArray huge = "<install><update ad=\"" + QByteArray(200 * 1024, 'x') + "\" version=\"9\" download=\"u5.rar\"/></install>";
  // Each entity repeats the one before ten times: a is 10 characters, b 100, and so on up to f
  // with 1000000. The ad attribute uses f eight times, so these few lines would grow to 8000000
  // characters.
  const QByteArray laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
      "<install><update ad=\"&f;&f;&f;&f;&f;&f;&f;&f;\" version=\"9\" download=\"u5.rar\"/></install>";
  // The expected reports show how far each case gets. Unusable XML or a bad version gives 0/0, and
  // an empty root gives no report. With a readable version 9 but an unusable archive name, 0/9 is
  // followed directly by 2/0, without the 1 that announces a download.
  const QList<Hostile> cases{
      {"larger than any install.xml", huge, {{0, 0}}},
      {"nested 5000 deep", deep, {{0, 0}}},
      {"not XML", QByteArray("\x00\xff garbage", 10), {{0, 0}}},
      {"entity expansion", laughs, {{0, 0}}},
      {"version not a number", "<i><u ad=\"\" version=\"9x\" download=\"u5.rar\"/></i>", {{0, 0}}},
      {"empty root", "<install/>", {}},
      {"archive name climbs out", "<i><u ad=\"\" version=\"9\" download=\"../config.dat\"/></i>", {{0, 9}, {2, 0}}},
      {"absolute archive name", "<i><u ad=\"\" version=\"9\" download=\"/etc/passwd\"/></i>", {{0, 9}, {2, 0}}},
      {"no archive name", "<i><u ad=\"\" version=\"9\"/></i>", {{0, 9}, {2, 0}}},
  };
  for (const Hostile& hostile : cases) {
    SCOPED_TRACE(hostile.name);
    writeInstallXml(hostile.xml);
    EXPECT_EQ(runCheck(4), hostile.reports);
    EXPECT_FALSE(ClientConfig().Updated);
    EXPECT_EQ(ClientConfig().UpdateFile, QStringLiteral("old.rar"));
    // The file would lie one level above the test's folder if the "../" in the archive name were
    // followed.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("../config.dat"))));
  }
}

TEST_F(TUpdateThreadTest, NoLoginReportsFailureAndAMissingRavaraFolderIsReportedThenSearchedAtTheRoot) {
  publish(5);
  EXPECT_EQ(runCheck(4, [](TUpdateThread::Options& o) { o.endpoint.password = QStringLiteral("wrong"); }),
            (QList<Report>{{0, 0}}));

  // The agent folder at the login folder itself when "ravara" is gone.
  const QString root = sim().ftpRoot();
  // The agent folder is moved out to the login folder, and "ravara" itself is renamed so that it
  // cannot be found.
  ASSERT_TRUE(QDir(root).rename(QStringLiteral("ravara"), QStringLiteral("ravara-away")));
  ASSERT_TRUE(QDir(root).rename(QStringLiteral("ravara-away/") + QLatin1String(kAgent), QLatin1String(kAgent)));
  const auto reports = runCheck(5);
  // The folders are moved back in reverse order before the reports are compared, so a failed
  // comparison does not leave the server's tree changed.
  ASSERT_TRUE(QDir(root).rename(QLatin1String(kAgent), QStringLiteral("ravara-away/") + QLatin1String(kAgent)));
  ASSERT_TRUE(QDir(root).rename(QStringLiteral("ravara-away"), QStringLiteral("ravara")));
  // The first 0/0 reports the missing folder and 0/5 comes from the search at the root. Installed
  // version 5 keeps a download out of the picture.
  EXPECT_EQ(reports, (QList<Report>{{0, 0}, {0, 5}}));
}

TEST_F(TUpdateThreadTest, OnItsOwnThreadTheStopRequestEndsADownloadWithAFailure) {
  // Eight megabytes give the stop request time to arrive while the download is still going on.
  publish(5, QStringLiteral("u5.rar"), QByteArray(8 * 1024 * 1024, 'r'));
  RecordingMessageTarget target;
  TUpdateThread check(&target, 4, TUpdateThread::DefaultOptions());
  // This runs on the checking thread, as the message is sent. It has to be set before start(), or
  // the report with 1 could pass before anyone listens.
  target.onSend = [&](WindowMessage, qint64 wParam, const MessagePayload&) {
    if (wParam == 1) {
      check.requestStop();
    }
  };
  check.start();
  ASSERT_TRUE(check.wait(30000));
  QList<qint64> wParams;
  for (const auto& entry : target.entries()) {
    EXPECT_NE(entry.thread, QThread::currentThread());
    wParams.append(entry.wParam);
  }
  // The stopped download ends with 2, just like one that failed, and leaves no partial file.
  EXPECT_EQ(wParams, (QList<qint64>{0, 1, 2}));
  EXPECT_FALSE(ClientConfig().Updated);
  EXPECT_TRUE(leftovers().isEmpty());
}

} // namespace
