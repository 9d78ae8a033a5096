/*
 * Checks the INI-style profile reader and writer: number parsing, lookup rules, saving in place
 * and updates from two threads. Fixtures are written as raw bytes to a temporary folder and loaded
 * through ProfileFile; the write test compares the saved file byte for byte. Together the cases
 * fix the lookup rules: names match without regard to case, the first match wins, and a bad or
 * missing value gives the caller's default.
 */
#include "ProfileFile.h"
#include "TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Opened without the Text flag, so line ends and GBK bytes reach the file unchanged. The QFile
// destructor flushes and closes it before the caller loads the path.
QString writeFixture(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath(QStringLiteral("config.dat"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path;
}

struct IntegerCase {
  const char* text;
  std::optional<int> expected;
};
// Makes googletest show a case by its text; it must stay in the struct's namespace to be found.
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ProfileInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileInteger, ParsesLikeTheWindowsProfileReader) {
  EXPECT_EQ(parseProfileInteger(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

// Hex takes 0x or $ and may fill all 32 bits, so $FFFFFFFF is -1, while a decimal beyond int, such
// as 99999999999, is refused. Trailing junk spoils the whole value: 12a gives nothing, not 12.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileInteger,
                         ::testing::Values(IntegerCase{"36", 36}, IntegerCase{" 7 ", 7}, IntegerCase{"-5", -5},
                                           IntegerCase{"0x1F", 31}, IntegerCase{"$ff", 255},
                                           IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"12a", std::nullopt},
                                           IntegerCase{"", std::nullopt}, IntegerCase{"0x", std::nullopt},
                                           IntegerCase{"99999999999", std::nullopt},
                                           IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483648", std::numeric_limits<int>::min()}));

} // namespace

TEST(ProfileFile, ReadsWithProfileSemantics) {
  QTemporaryDir dir;
  const QString path = writeFixture(dir, "garbage line\r\n[SYS]\r\n  layout = 0x10 \r\nLayout=9\r\n"
                                         "Caption=\"quoted title\"\r\nbad==x\r\n[sys]\r\nExtra=later\r\n"
                                         "[print]\r\nInfo=" + TextCodec::toGbk(QStringLiteral("文字")) + "\r\n");
  const ProfileFile profile = ProfileFile::load(path);
  EXPECT_EQ(profile.readInteger(QStringLiteral("sys"), QStringLiteral("Layout"), 1), 16) << "first occurrence wins";
  EXPECT_EQ(profile.readString(QStringLiteral("sys"), QStringLiteral("Caption"), {}), QStringLiteral("quoted title"));
  EXPECT_EQ(profile.readInteger(QStringLiteral("sys"), QStringLiteral("bad"), 3), 3);
  EXPECT_EQ(profile.readString(QStringLiteral("sys"), QStringLiteral("Extra"), QStringLiteral("d")), QStringLiteral("d"))
      << "only the first section of a name is read";
  EXPECT_EQ(profile.readString(QStringLiteral("PRINT"), QStringLiteral("info"), {}), QStringLiteral("文字"));
  EXPECT_TRUE(profile.readBool(QStringLiteral("sys"), QStringLiteral("missing"), true));
  EXPECT_FALSE(profile.readDate(QStringLiteral("sys"), QStringLiteral("Layout"), QDate()).isValid());
}

TEST(ProfileFile, WritesKeepUnknownLinesAndUpdateInPlace) {
  QTemporaryDir dir;
  const QString path = writeFixture(dir, "; comment\r\n[sys]\r\nAgentID=123\r\nLayout=4\r\n\r\n[other]\r\nx=1\r\n");
  ProfileFile profile = ProfileFile::load(path);
  profile.writeInteger(QStringLiteral("SYS"), QStringLiteral("layout"), 36);
  profile.writeString(QStringLiteral("sys"), QStringLiteral("New"), QStringLiteral("line\nbreak"));
  profile.writeBool(QStringLiteral("fresh"), QStringLiteral("On"), true);
  ASSERT_TRUE(profile.save());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The key takes the caller's spelling, the section header keeps its own. New goes after the last
  // key, ahead of the blank line, and its line break becomes a space, as it would otherwise split
  // the entry in two.
  EXPECT_EQ(file.readAll(), QByteArray("; comment\r\n[sys]\r\nAgentID=123\r\nlayout=36\r\nNew=line break\r\n\r\n"
                                       "[other]\r\nx=1\r\n[fresh]\r\nOn=1\r\n"));
}

TEST(ProfileFile, ConcurrentUpdatesKeepEveryKey) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.dat"));
  auto writer = [&](const QString& prefix) {
    // Copies path and prefix, since prefix refers to a temporary that is gone before the thread
    // starts.
    return QThread::create([=] {
      for (int i = 0; i < 50; ++i) {
        // Load, change and save have to be one step: if both threads loaded the same file, the
        // later save would drop the other's key.
        ProfileFile::update(path, [&](ProfileFile& p) { p.writeInteger(QStringLiteral("sys"), prefix + QString::number(i), i); });
      }
    });
  };
  std::unique_ptr<QThread> a(writer(QStringLiteral("a")));
  std::unique_ptr<QThread> b(writer(QStringLiteral("b")));
  a->start();
  b->start();
  a->wait();
  b->wait();
  const ProfileFile profile = ProfileFile::load(path);
  for (int i = 0; i < 50; ++i) {
    // The threads never write -1, so a lost key cannot pass for a value.
    EXPECT_EQ(profile.readInteger(QStringLiteral("sys"), QStringLiteral("a%1").arg(i), -1), i);
    EXPECT_EQ(profile.readInteger(QStringLiteral("sys"), QStringLiteral("b%1").arg(i), -1), i);
  }
}
