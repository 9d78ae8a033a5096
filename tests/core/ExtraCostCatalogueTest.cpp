/*
 * Checks the saving and loading of the extra cost catalogue, a JSON array of names and prices kept
 * in ExtraCost.dat. Most tests put exact bytes in a temporary file, load them through an explicit
 * path and look at the resulting array. The last test uses the overloads without arguments, which
 * work on the shared client configuration and the program folder. Throughout, loading keeps names
 * and prices but leaves counts at 0.
 */
#include "ClientConfig.h"
#include "ExtraCostCatalogue.h"
#include "ProgramFolder.h"
#include "TextCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture object and so its own temporary folder, which is removed with it.
// The catalogue does not exist until a test writes it.
class ExtraCostCatalogueTest : public ::testing::Test {
protected:
  QString write(const QByteArray& bytes) const {
    QFile out(path());
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    // The local QFile closes and flushes as it goes out of scope, so the bytes are on disk before
    // the caller loads them.
    return out.fileName();
  }
  QByteArray read() const {
    QFile in(path());
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
  }
  QString path() const { return m_dir.filePath(QStringLiteral("ExtraCost.dat")); }

  QTemporaryDir m_dir;
};

TEST_F(ExtraCostCatalogueTest, ReadingStopsAtTheFirstElementMissingAMember) {
  // Hand-written in the station's code page.
  write(TextCodec::toGbk(QStringLiteral(
      R"([{"name":"钥匙扣","price":15.5,"count":3},{"name":"相框","count":1},{"name":"杯子","price":30}])")));
  TExtaCostArray costs;
  LoadExtraCosts(costs, path());
  // The size follows the number of JSON elements, not the number read. The second element has no
  // price: its name is already stored when reading stops, its price stays 0 and the third entry
  // keeps its defaults.
  ASSERT_EQ(costs.size(), 3);
  EXPECT_EQ(costs[0].name, QStringLiteral("钥匙扣"));
  EXPECT_EQ(costs[0].price, 15.5);
  EXPECT_EQ(costs[0].count, 0); // counts are never taken from the catalogue
  EXPECT_EQ(costs[1].name, QStringLiteral("相框"));
  EXPECT_EQ(costs[1].price, 0);
  EXPECT_EQ(costs[2].name, QString());
  EXPECT_EQ(costs[2].price, 0);
}

TEST_F(ExtraCostCatalogueTest, ChineseNamesRoundTripThroughAnAsciiOnlyFile) {
  // The entries cover a quote, a backslash, a character outside the 16-bit range, an empty name
  // and a price large enough for exponent notation.
  const TExtaCostArray costs{{QStringLiteral("钥匙扣"), 15.5, 2},
                             {QStringLiteral("mug \"big\" \\ 😀"), 0.1, 0},
                             {QString(), 1e6, 7}};
  ASSERT_TRUE(SaveExtraCosts(costs, path()));
  const QByteArray bytes = read();
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and fail here; where it is unsigned,
    // the next check catches them.
    ASSERT_GT(c, 0x1F) << "control or non-ASCII byte in " << bytes.constData();
    ASSERT_LT(c, 0x7F);
  }
  EXPECT_TRUE(bytes.contains(R"(\u94a5\u5319\u6263)")) << bytes.constData();
  // The emoji lies beyond U+FFFF, so JSON needs two escapes for it, a surrogate pair.
  EXPECT_TRUE(bytes.contains(R"(\ud83d\ude00)")) << bytes.constData();
  EXPECT_TRUE(bytes.startsWith('[') && bytes.endsWith(']'));

  TExtaCostArray back;
  LoadExtraCosts(back, path());
  ASSERT_EQ(back.size(), costs.size());
  for (qsizetype i = 0; i < costs.size(); ++i) {
    EXPECT_EQ(back[i].name, costs[i].name);
    EXPECT_EQ(back[i].price, costs[i].price);
    // The counts 2 and 7 given to the save do not come back.
    EXPECT_EQ(back[i].count, 0);
  }
}

TEST_F(ExtraCostCatalogueTest, EmptyCatalogueIsAnEmptyArray) {
  ASSERT_TRUE(SaveExtraCosts({}, path()));
  EXPECT_EQ(read(), QByteArray("[]"));
}

TEST_F(ExtraCostCatalogueTest, FilesThatAreNotAJsonArrayLeaveTheArrayAlone) {
  const QByteArray cases[] = {
      "",                                   // empty file
      "{\"name\":\"a\",\"price\":1}",       // top level is an object
      "[{\"name\":\"a\",\"price\":1}",      // cut off
      "not json at all",
      "\"[]\"",
  };
  for (const QByteArray& text : cases) {
    SCOPED_TRACE(text.constData());
    write(text);
    // The array starts with one item so that a load which cleared it before parsing would be
    // noticed.
    TExtaCostArray costs{{QStringLiteral("kept"), 2, 0}};
    LoadExtraCosts(costs, path());
    ASSERT_EQ(costs.size(), 1);
    EXPECT_EQ(costs[0].name, QStringLiteral("kept"));
  }
  TExtaCostArray costs;
  LoadExtraCosts(costs, m_dir.filePath(QStringLiteral("missing.dat")));
  EXPECT_TRUE(costs.isEmpty());
}

TEST_F(ExtraCostCatalogueTest, OddElementsStopReadingWithoutLosingEarlierItems) {
  // A price given as a string is converted, so the first item gets 2.5. The bare 7 is not an
  // object and ends the reading, but the array still has four entries, the last two at their
  // defaults.
  write(R"([{"name":"a","price":"2.5"},{"name":"b","price":1},7,{"name":"c","price":3}])");
  TExtaCostArray costs;
  LoadExtraCosts(costs, path());
  ASSERT_EQ(costs.size(), 4);
  EXPECT_EQ(costs[0].price, 2.5);
  EXPECT_EQ(costs[1].name, QStringLiteral("b"));
  EXPECT_EQ(costs[2].name, QString());
  EXPECT_EQ(costs[3].name, QString());
  EXPECT_EQ(costs[3].price, 0);
}

TEST_F(ExtraCostCatalogueTest, NamesAreCutTo255GbkBytesOnLoad) {
  // 200 characters make 400 bytes. The limit of 255 leaves room for 127 whole characters (254
  // bytes), and the odd byte is not filled with half a character.
  const QString chinese(200, QChar(0x76F8)); // 2 bytes each in GBK
  const QString ascii(300, u'x');
  // The file is read in the station's code page, so write it that way.
  write(TextCodec::toGbk(QStringLiteral(R"([{"name":"%1","price":1},{"name":"%2","price":1}])").arg(chinese, ascii)));
  TExtaCostArray costs;
  LoadExtraCosts(costs, path());
  ASSERT_EQ(costs.size(), 2);
  EXPECT_EQ(costs[0].name, QString(127, QChar(0x76F8)));
  EXPECT_EQ(costs[1].name, QString(255, u'x'));
  // Here 2 + 127 * 2 = 256 bytes is one too many, so a whole character goes and 2 + 126 * 2 = 254
  // remain.
  EXPECT_EQ(CutExtraCostName(QStringLiteral("ab") + QString(127, QChar(0x76F8))),
            QStringLiteral("ab") + QString(126, QChar(0x76F8)));
}

} // namespace

namespace {

TEST_F(ExtraCostCatalogueTest, StationCatalogueLivesInTheConfigurationAndTheProgramFolder) {
  SetProgramFolder(m_dir.path());
  EditClientConfig([](TClientConfig& config) {
    config.ExtraCosts = {{QStringLiteral("相框"), 20, 3}, {QStringLiteral("杯子"), 35.5, 0}};
  });
  SaveExtraCosts();
  // Emptying the list between save and load makes sure that the items found below came from the
  // file.
  EditClientConfig([](TClientConfig& config) { config.ExtraCosts.clear(); });
  LoadExtraCosts();
  const TExtaCostArray loaded = ClientConfigSnapshot().ExtraCosts;
  // The configuration outlives the fixture, so the list is emptied again before the checks, where
  // a failing ASSERT would leave early.
  EditClientConfig([](TClientConfig& config) { config.ExtraCosts.clear(); });
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].name, QStringLiteral("相框"));
  EXPECT_EQ(loaded[0].count, 0);
  EXPECT_EQ(loaded[1].price, 35.5);
  EXPECT_TRUE(QFile::exists(path()));
}

} // namespace
