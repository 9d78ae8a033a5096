/*
 * Drives DownloadedUpdate::Install against a real folder on disk, once with a signed archive that
 * goes in and once through a table of updates that must be turned down. A case lays down the
 * archive, its signature and config.dat, installs, and then compares snapshots of the whole
 * folder. The table's cases run in order in one program folder, so files from an earlier case can
 * still be there in a later one.
 */
#include "UpdaterTestSupport.h"

#include "ClientConfig.h"
#include "DownloadedUpdate.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class DownloadedUpdateTest : public UpdaterTest {
protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    // This file also makes data a folder, which the case with an archive entry named data relies
    // on.
    put(QStringLiteral("data/catalog.txt"), "old catalogue");
    put(QStringLiteral("aaa.txt"), "old aaa");
  }
};

TEST_F(DownloadedUpdateTest, ASignedArchiveReplacesTheFilesAndRecordsTheVersion) {
  signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("data/catalog.txt"), "new catalogue"},
                                       {QStringLiteral("plugins/new.txt"), "brand new"}});
  waitingUpdate(QStringLiteral("u5.zip"));

  const auto failure = DownloadedUpdate::Install(ProgramFolder());
  ASSERT_FALSE(failure) << failure->toStdString();

  const auto files = snapshot();
  EXPECT_EQ(files.value(QStringLiteral("data/catalog.txt")), QByteArray("new catalogue"));
  EXPECT_EQ(files.value(QStringLiteral("plugins/new.txt")), QByteArray("brand new"));
  // The archive has no aaa.txt, so this checks that an install adds and replaces files but does
  // not delete the rest.
  EXPECT_EQ(files.value(QStringLiteral("aaa.txt")), QByteArray("old aaa"));
  EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
  // Reading config.dat again makes the checks below see what was saved, not what the install left
  // in memory.
  LoadConfig();
  EXPECT_EQ(ClientConfig().SoftVersion, 5);
  EXPECT_FALSE(ClientConfig().Updated);
  EXPECT_TRUE(ClientConfig().UpdateFile.isEmpty());
  const QString text = configDatText();
  EXPECT_TRUE(text.contains(QStringLiteral("MatchingValue=33"))) << "keys the updater never writes survive";
  EXPECT_TRUE(text.contains(QStringLiteral("Unknown=kept")));
}

TEST_F(DownloadedUpdateTest, NothingIsInstalledAndNothingChangesWhenTheUpdateCannotBeTrusted) {
  // The folder sits next to the sandbox and takes its name from it, so it needs its own removal at
  // the end of the test.
  const QString outside = QFileInfo(m_dir.path()).absolutePath() + QStringLiteral("/") + QFileInfo(m_dir.path()).fileName() + QStringLiteral("-outside");
  struct Case {
    const char* name;
    // Held as a function so that a case is set up just before its own snapshot and not when the
    // table is built.
    std::function<void()> prepare;
  };
  const QList<Case> cases{
      {"Updated false with an archive present",
       [&] {
         signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new"}});
         waitingUpdate(QStringLiteral("u5.zip"), false);
       }},
      {"config.dat missing",
       [&] {
         signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new"}});
         waitingUpdate(QStringLiteral("u5.zip"));
         // The removal has to follow waitingUpdate, which writes config.dat.
         QFile::remove(path(QStringLiteral("config.dat")));
       }},
      {"archive missing", [&] { waitingUpdate(QStringLiteral("gone.zip")); }},
      {"archive changed after signing",
       [&] {
         signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new"}});
         // Writing the zip again leaves the earlier .sig in place, so the signature now belongs to
         // other bytes.
         ASSERT_TRUE(TestArchive::writeZip(path(QStringLiteral("u5.zip")), {{QStringLiteral("aaa.txt"), "evil"}}));
         waitingUpdate(QStringLiteral("u5.zip"));
       }},
      {"signature for another version",
       [&] {
         signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new"}});
         // Replaces the signature for version 5 with one for version 4, while config.dat still
         // names 5 as ServerVersion.
         ASSERT_TRUE(UpdateSigning::sign(path(QStringLiteral("u5.zip")), 4));
         waitingUpdate(QStringLiteral("u5.zip"));
       }},
      {"signature missing",
       [&] {
         signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new"}});
         QFile::remove(path(QStringLiteral("u5.zip.sig")));
         waitingUpdate(QStringLiteral("u5.zip"));
       }},
      {"signed rar4 with ../, absolute and a/../../ names",
       [&] {
         QFile::copy(QStringLiteral(ORTIVO_RAR_FIXTURES "/rar4-evil.rar"), path(QStringLiteral("e4.rar")));
         // The signature is good for version 5, so the refusal has to come from the entry names
         // during unpacking.
         ASSERT_TRUE(UpdateSigning::sign(path(QStringLiteral("e4.rar")), 5));
         waitingUpdate(QStringLiteral("e4.rar"));
       }},
      {"signed rar5 with ../, absolute and a/../../ names",
       [&] {
         QFile::copy(QStringLiteral(ORTIVO_RAR_FIXTURES "/rar5-evil.rar"), path(QStringLiteral("e5.rar")));
         ASSERT_TRUE(UpdateSigning::sign(path(QStringLiteral("e5.rar")), 5));
         waitingUpdate(QStringLiteral("e5.rar"));
       }},
      {"signed zip with a symbolic link out",
       [&] {
         signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new"},
                                              {QStringLiteral("link"), {}, AE_IFLNK, QStringLiteral("../../etc")}});
         waitingUpdate(QStringLiteral("u5.zip"));
       }},
      {"a file where the program has a folder: the files moved before are put back",
       [&] {
         // The entry data cannot replace the folder of that name. Since aaa.txt stands before it
         // in the archive, the snapshot comparison shows whether a file already moved gets its old
         // bytes back.
         signedZip(QStringLiteral("u5.zip"),
                   {{QStringLiteral("aaa.txt"), "new aaa"}, {QStringLiteral("zzz/new.txt"), "new"},
                    {QStringLiteral("data"), "a file named like a folder"}});
         waitingUpdate(QStringLiteral("u5.zip"));
       }},
      {"a folder of the program that links outside",
       [&] {
         ASSERT_TRUE(QDir().mkpath(outside));
         // Through this link, a write to lib/evil.so in the program folder would land in the
         // outside folder.
         ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("lib"))));
         signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new aaa"},
                                              {QStringLiteral("lib/evil.so"), "evil"}});
         waitingUpdate(QStringLiteral("u5.zip"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // Taken after the preparation, so the archive, its signature and config.dat must also be the
    // same after the failed install.
    const auto before = snapshot();
    EXPECT_TRUE(DownloadedUpdate::Install(ProgramFolder()).has_value());
    EXPECT_EQ(snapshot(), before) << "old files intact, config.dat unchanged";
    EXPECT_TRUE(QDir(outside).entryList(QDir::Files).isEmpty()) << "nothing written through a link";
    EXPECT_EQ(leftBeside().filter(QRegularExpression(QStringLiteral("-(staging|replaced)-"))), QStringList{});
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/abs-evil.txt")));
    EXPECT_FALSE(QFile::exists(QFileInfo(m_dir.path()).absolutePath() + QStringLiteral("/evil.txt")));
    // Removes only the link of the last case, not the folder it points to; in the other cases
    // there is nothing to remove.
    QFile::remove(path(QStringLiteral("lib")));
  }
  QDir(outside).removeRecursively();
}

} // namespace
