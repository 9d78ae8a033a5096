/*
 * Unpacks real archives into temporary folders and checks the files, the reported progress and the
 * reasons for refusal. Well-formed RAR and ZIP archives must give exactly the expected files,
 * while hostile or damaged ones must fail without leaving a file outside the staging folder. The
 * rule for a single entry is also tested directly, with a table of names and types that needs no
 * archive. Listing whole folders, not just looking up expected names, is what exposes stray files.
 */
#include "TestArchive.h"
#include "UpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QString fixture(const char* name) { return QStringLiteral(ORTIVO_RAR_FIXTURES "/") + QLatin1String(name); }

QByteArray readFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, so a missing one fails the comparison with its
  // expected bytes.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below root, relative, sorted.
QStringList filesBelow(const QString& root) {
  QStringList files;
  // Hidden and System bring in dot files and broken links, which a plain listing would leave out.
  // Folders are not listed.
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    files.append(QDir(root).relativeFilePath(it.next()));
  }
  files.sort();
  return files;
}

TEST(UpdateArchiveTest, StoredRar4AndRar5TreesUnpackWithTheirNames) {
  struct Case {
    const char* archive;
    QList<std::pair<QString, QByteArray>> files;
  };
  const QList<Case> cases{
      {"rar4-store.rar",
       {{QStringLiteral("photos/2024/a.txt"), "hello\n"},
        {QStringLiteral("win/sub/b.txt"), "win\n"},
        {QStringLiteral("照片.txt"), "gbk\n"}}},
      {"rar5-store.rar", {{QStringLiteral("photos/2024/a.txt"), "hello\n"}, {QStringLiteral("照片/c.txt"), "utf8\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    QTemporaryDir staging;
    QList<UpdateArchive::Progress> steps;
    const auto result = UpdateArchive::Extract(fixture(c.archive), staging.path(),
                                               [&](const UpdateArchive::Progress& p) { steps.append(p); });
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    QStringList expected;
    for (const auto& [name, bytes] : c.files) {
      EXPECT_EQ(readFile(staging.filePath(name)), bytes) << name.toStdString();
      expected.append(name);
    }
    expected.sort();
    // Comparing the complete list also catches files that were unpacked but not expected.
    EXPECT_EQ(filesBelow(staging.path()), expected);
    ASSERT_FALSE(steps.isEmpty());
    // The total is the size of the archive file, not of the unpacked contents, so overall progress
    // counts bytes of the archive.
    EXPECT_EQ(steps.last().archiveTotal, QFileInfo(fixture(c.archive)).size());
    EXPECT_EQ(steps.last().entryDone, steps.last().entryTotal);
  }
}

TEST(UpdateArchiveTest, ZipUnpacksAndReportsProgressPerEntry) {
  QTemporaryDir dir;
  const QString zip = dir.filePath(QStringLiteral("u.zip"));
  ASSERT_TRUE(TestArchive::writeZip(zip, {{QStringLiteral("data/"), {}, AE_IFDIR},
                                          {QStringLiteral("data/big.bin"), QByteArray(300000, 'b')},
                                          {QStringLiteral("readme.txt"), "new readme"}},
                                    true));
  QTemporaryDir staging;
  QList<UpdateArchive::Progress> steps;
  const auto result =
      UpdateArchive::Extract(zip, staging.path(), [&](const UpdateArchive::Progress& p) { steps.append(p); });
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  // The zip holds three entries but the result names two, because the folder entry is not counted
  // as a file.
  EXPECT_EQ(result.files, (QStringList{QStringLiteral("data/big.bin"), QStringLiteral("readme.txt")}));
  EXPECT_EQ(readFile(staging.filePath(QStringLiteral("data/big.bin"))), QByteArray(300000, 'b'));
  ASSERT_GE(steps.size(), 3);
  // The folder entry comes first in the zip, yet the first step already belongs to the first file.
  EXPECT_EQ(steps.first().entry, QStringLiteral("data/big.bin"));
  EXPECT_EQ(steps.first().entryTotal, 300000);
  for (qsizetype i = 1; i < steps.size(); ++i) {
    // The overall count may stand still between steps but must not fall, not even when the next
    // entry begins.
    EXPECT_GE(steps[i].archiveDone, steps[i - 1].archiveDone);
  }
}

// Hostile archives: the whole archive is refused and nothing lands outside the staging folder.
TEST(UpdateArchiveTest, HostileArchivesAreRefusedWhole) {
  QTemporaryDir dir;
  const QString symlinkZip = dir.filePath(QStringLiteral("link.zip"));
  // A harmless entry comes before the link, so the archive must be refused even though its start
  // is acceptable.
  ASSERT_TRUE(TestArchive::writeZip(symlinkZip, {{QStringLiteral("ok.txt"), "fine"},
                                                 {QStringLiteral("link.txt"), {}, AE_IFLNK,
                                                  QStringLiteral("../../readme.txt")}}));
  const QString backslashZip = dir.filePath(QStringLiteral("back.zip"));
  // On Linux a backslash is an ordinary character in a file name, so this is refused only if the
  // check treats it as a separator.
  ASSERT_TRUE(TestArchive::writeZip(backslashZip, {{QStringLiteral("ok\\..\\..\\evil.txt"), "x"}}));
  const QString damaged = dir.filePath(QStringLiteral("cut.rar"));
  {
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 120 bytes are enough for the file to be recognised as an archive but not to read
    // it to the end, hence a different reason from the plain text file below.
    cut.write(readFile(fixture("rar4-store.rar")).left(120));
  }
  const QString notAnArchive = dir.filePath(QStringLiteral("text.rar"));
  {
    // The inner block closes the file, so its bytes are on disk before the extraction reads them.
    QFile text(notAnArchive);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text, not an archive at all\n");
  }
  // The reasons are matched as parts of the message, so the error may carry more text around them.
  const QList<std::pair<QString, QString>> cases{
      {fixture("rar4-evil.rar"), QStringLiteral("refused entry \"../evil.txt\": path contains '..'")},
      {fixture("rar5-evil.rar"), QStringLiteral("refused entry \"../evil.txt\": path contains '..'")},
      {symlinkZip, QStringLiteral("refused entry \"link.txt\": symbolic link")},
      {backslashZip, QStringLiteral("path contains '..'")},
      {damaged, QStringLiteral("damaged archive")},
      {notAnArchive, QStringLiteral("cannot open the archive")},
  };
  for (const auto& [archive, reason] : cases) {
    SCOPED_TRACE(archive.toStdString());
    QTemporaryDir outer;
    // Two levels of folders keep an escape within view: from a/b, the entry ../evil.txt would land
    // at a/evil.txt, still below outer, where the listing finds it.
    const QString staging = outer.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(QDir().mkpath(staging));
    const auto result = UpdateArchive::Extract(archive, staging);
    EXPECT_TRUE(result.error.contains(reason)) << result.error.toStdString();
    // The pattern keeps paths that do not start with a/b/. It would drop a/b/ok.txt and keep
    // a/evil.txt, so leftovers inside the staging folder are tolerated.
    const QStringList outside = filesBelow(outer.path()).filter(QRegularExpression(QStringLiteral("^(?!a/b/)")));
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/abs-evil.txt")));
  }
}

// One entry as an archive would describe it; an empty hardlink means that the entry is not a hard
// link.
struct RefusalCase {
  const char* name;
  unsigned int type;
  const char* hardlink;
  bool refused;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class EntryRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(EntryRefusalTest, OnlyPlainFilesAndFoldersInsideTheFolder) {
  const RefusalCase& c = GetParam();
  // EntryRefusal returns a reason when it refuses, so having a value means refused; the wording is
  // not checked here.
  EXPECT_EQ(UpdateArchive::EntryRefusal(QString::fromUtf8(c.name), c.type, QString::fromUtf8(c.hardlink)).has_value(),
            c.refused);
}

// What counts is a whole path part of two dots: a..b.txt passes, but ok\..\evil is refused
// although it would resolve to a place inside the folder. Backslashes alone are accepted, as
// win\sub\b.txt shows, unless they begin the path or follow a drive letter.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryRefusalTest,
    ::testing::Values(RefusalCase{"Ortivo", AE_IFREG, "", false}, RefusalCase{"data/x.xml", AE_IFREG, "", false},
                      RefusalCase{"win\\sub\\b.txt", AE_IFREG, "", false}, RefusalCase{"photos/", AE_IFDIR, "", false},
                      RefusalCase{"a..b.txt", AE_IFREG, "", false}, RefusalCase{"../evil", AE_IFREG, "", true},
                      RefusalCase{"ok/../../evil", AE_IFREG, "", true}, RefusalCase{"ok\\..\\evil", AE_IFREG, "", true},
                      RefusalCase{"/etc/passwd", AE_IFREG, "", true}, RefusalCase{"\\evil", AE_IFREG, "", true},
                      RefusalCase{"C:\\evil", AE_IFREG, "", true}, RefusalCase{"link", AE_IFLNK, "", true},
                      RefusalCase{"hard", AE_IFREG, "Ortivo", true}, RefusalCase{"dev", AE_IFCHR, "", true},
                      RefusalCase{"blk", AE_IFBLK, "", true}, RefusalCase{"fifo", AE_IFIFO, "", true},
                      RefusalCase{"sock", AE_IFSOCK, "", true}, RefusalCase{"", AE_IFREG, "", true},
                      RefusalCase{"new\nline", AE_IFREG, "", true}));

} // namespace
