/*
 * Checks conversion between Unicode text and GBK bytes, including characters GBK lacks, damaged
 * input and cutting to a byte limit.
 */
#include "TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, RoundTripsChineseThroughGbk) {
  const QString text = QStringLiteral("照片打印 ABC 123");
  const QByteArray gbk = TextCodec::toGbk(text);
  // Four Chinese characters take two bytes each; the ASCII part with its two spaces takes eight.
  EXPECT_EQ(gbk.size(), 8 + 8);
  EXPECT_EQ(gbk.left(2), QByteArray("\xD5\xD5"));
  EXPECT_EQ(TextCodec::fromGbk(gbk), text);
}

TEST(TextCodec, UnencodableCharactersBecomeReferencesOrQuestionMarks) {
  const QString text = QStringLiteral("a😀b");
  EXPECT_FALSE(TextCodec::canEncodeGbk(text));
  // The emoji is two UTF-16 units but one character, so it gives a single reference, 128512 being
  // U+1F600, and below a single question mark.
  EXPECT_EQ(TextCodec::toGbkWithCharRefs(text), QByteArray("a&#128512;b"));
  EXPECT_EQ(TextCodec::toGbk(text), QByteArray("a?b"));
  // Half of a surrogate pair on its own is no character at all.
  const QString lone = QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y");
  EXPECT_EQ(TextCodec::toGbkWithCharRefs(lone), QByteArray("x&#65533;y"));
  // The literal is split because c and d are hex digits and would be read as part of the \xAC
  // escape.
  EXPECT_EQ(TextCodec::toGbk(QStringLiteral("ab照片cd")), QByteArray("ab\xD5\xD5\xC6\xAC" "cd"));
}

TEST(TextCodec, BrokenBytesDoNotLoseTheRest) {
  // 0xD5 opens a two-byte character, but 0x01 cannot complete it.
  const QByteArray broken = QByteArray("ok\xD5") + QByteArray("\x01tail");
  const QString decoded = TextCodec::fromGbk(broken);
  EXPECT_TRUE(decoded.startsWith(QStringLiteral("ok")));
  EXPECT_TRUE(decoded.endsWith(QStringLiteral("tail")));
}

TEST(TextCodec, PrefixNeverSplitsADoubleByteCharacter) {
  // The text is 1 + 2 + 2 bytes, so a limit of 4 leaves room for only 3.
  EXPECT_EQ(TextCodec::gbkPrefix(QStringLiteral("a照片"), 4), TextCodec::toGbk(QStringLiteral("a照")));
  EXPECT_EQ(TextCodec::gbkPrefix(QStringLiteral("a照片"), 5), TextCodec::toGbk(QStringLiteral("a照片")));
}
