/*
 * Checks a cache that keeps decoded pictures by file, within a byte budget, and serves turned and
 * scaled versions from them. The tests write real PNG files, ask for them in a chosen order and
 * read decodeCount() to tell a kept picture from one that was decoded again.
 */
#include "FramePictureCache.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString saveFrame(const QTemporaryDir& dir, const QString& name, QSize size) {
  QImage frame(size, QImage::Format_ARGB32);
  frame.fill(QColor(200, 0, 100, 128));
  const QString path = dir.filePath(name);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(frame.save(path));
  return path;
}

TEST(FramePictureCache, DecodesEachFileVersionOnceAndTurnsAndScalesOnRequest) {
  QTemporaryDir dir;
  FramePictureCache cache;
  const QString path = saveFrame(dir, QStringLiteral("frame.png"), QSize(60, 90));
  // Turned, 60 x 90 becomes 90 x 60, the same 3:2 shape as 300 x 200, so the result fills the
  // requested size exactly.
  const auto turned = cache.scaled(path, true, QSize(300, 200));
  ASSERT_TRUE(turned.has_value());
  EXPECT_EQ(turned->size(), QSize(300, 200));
  ASSERT_TRUE(cache.scaled(path, false, QSize(100, 150)).has_value());
  ASSERT_TRUE(cache.decoded(path).has_value());
  // Turned, upright and unscaled requests all came from one decoded picture.
  EXPECT_EQ(cache.decodeCount(), 1);

  saveFrame(dir, QStringLiteral("frame.png"), QSize(61, 90)); // replaced: another size on disk
  const auto again = cache.decoded(path);
  ASSERT_TRUE(again.has_value());
  // The width tells the versions apart: 60 would be the old picture served for the new file.
  EXPECT_EQ(again->size(), QSize(61, 90));
  EXPECT_EQ(cache.decodeCount(), 2);
}

TEST(FramePictureCache, KeepsWithinItsBudget) {
  QTemporaryDir dir;
  // Room for two 100 x 100 pictures (40 kB each), not three.
  FramePictureCache cache(90'000);
  const QString first = saveFrame(dir, QStringLiteral("1.png"), QSize(100, 100));
  const QString second = saveFrame(dir, QStringLiteral("2.png"), QSize(100, 100));
  const QString third = saveFrame(dir, QStringLiteral("3.png"), QSize(100, 100));
  // The first two pictures take 80,000 bytes; the third would make 120,000, so the first is
  // dropped. The repeated second and third are then still held, which leaves three decodes.
  for (const QString& path : {first, second, third, second, third}) {
    ASSERT_TRUE(cache.decoded(path).has_value());
  }
  EXPECT_EQ(cache.decodeCount(), 3);
  ASSERT_TRUE(cache.decoded(first).has_value()); // the least recently used went
  EXPECT_EQ(cache.decodeCount(), 4);
}

TEST(FramePictureCache, AnUndecodableFrameIsAnError) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A right signature with no valid data behind it, so the failure comes from decoding and not
  // from a missing file.
  file.write("\x89PNG\r\n\x1a\n not really");
  file.close();
  FramePictureCache cache;
  EXPECT_FALSE(cache.scaled(file.fileName(), false, QSize(10, 10)).has_value());
}

} // namespace
