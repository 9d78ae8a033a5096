/*
 * Signs a small archive with the test key, lets each table row alter one thing, and checks whether
 * the verifier still accepts it. A row can change the archive or its .sig file on disk, or the
 * name, version or key handed to the verifier. A separate test covers where the public key comes
 * from: the built-in value, or the one in the service section of the settings file.
 */
#include "ProfileFile.h"
#include "ServiceSettings.h"
#include "TestFiles.h"
#include "UpdateSignature.h"
#include "UpdateSigning.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The callback gets the name, version and key by reference and edits them in place; file changes
// go through the archive path.
struct TamperCase {
  const char* name;
  // Changes the archive, its signature or what the verifier is told; returns the key to use.
  std::function<void(const QString& archive, QString& fileName, int& version, QString& key)> tamper;
  bool verifies;
};

void PrintTo(const TamperCase& c, std::ostream* out) { *out << c.name; }

class UpdateSignatureTest : public ::testing::TestWithParam<TamperCase> {};

TEST_P(UpdateSignatureTest, OnlyTheGenuineArchiveUnderItsNameAndVersionVerifies) {
  QTemporaryDir dir;
  const QString archive = dir.filePath(QStringLiteral("update 7.rar"));
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end: 7 header bytes and 22 of text make 29.
  ASSERT_TRUE(WriteTestFile(archive, QByteArray("Rar!\x1a\x07\x00 payload of the update", 29)));
  // Signing comes before tampering, so the signature belongs to the untouched bytes, to this file
  // name and to version 7.
  ASSERT_TRUE(UpdateSigning::sign(archive, 7));
  QString fileName = QStringLiteral("update 7.rar");
  int version = 7;
  QString key = UpdateSigning::testPublicKey();
  ASSERT_FALSE(key.isEmpty());
  GetParam().tamper(archive, fileName, version, key);

  const auto failure =
      UpdateSignature::VerifyUpdateArchiveFile(archive, archive + QStringLiteral(".sig"), fileName, version, key);
  // The verifier returns a reason on failure and nothing on success, hence the negation.
  EXPECT_EQ(!failure.has_value(), GetParam().verifies) << (failure ? failure->toStdString() : "verified");
}

// The genuine row is the control: without it, a verifier that rejects everything would pass the
// whole table.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateSignatureTest,
    ::testing::Values(
        TamperCase{"genuine", [](const QString&, QString&, int&, QString&) {}, true},
        TamperCase{"one archive byte changed",
                   [](const QString& a, QString&, int&, QString&) {
                     QByteArray bytes = ReadTestFile(a);
                     // Flips the lowest bit of one payload byte, turning the "y" of "payload" into
                     // "x"; the length stays at 29, so only the content differs.
                     bytes[10] = char(bytes[10] ^ 1);
                     ASSERT_TRUE(WriteTestFile(a, bytes));
                   },
                   false},
        TamperCase{"data appended to the archive",
                   [](const QString& a, QString&, int&, QString&) { ASSERT_TRUE(WriteTestFile(a, ReadTestFile(a) + "x")); },
                   false},
        TamperCase{"offered under another name",
                   [](const QString&, QString& n, int&, QString&) { n = QStringLiteral("config.dat"); }, false},
        TamperCase{"offered as a newer version", [](const QString&, QString&, int& v, QString&) { v = 8; }, false},
        TamperCase{"signature missing",
                   [](const QString& a, QString&, int&, QString&) { QFile::remove(a + QStringLiteral(".sig")); },
                   false},
        TamperCase{"signature cut short",
                   [](const QString& a, QString&, int&, QString&) {
                     const QString sig = a + QStringLiteral(".sig");
                     // One byte short of the 64 that the row of zeros uses.
                     ASSERT_TRUE(WriteTestFile(sig, ReadTestFile(sig).left(63)));
                   },
                   false},
        TamperCase{"signature with trailing bytes",
                   [](const QString& a, QString&, int&, QString&) {
                     const QString sig = a + QStringLiteral(".sig");
                     // A line break at the end is not trimmed away: the signature file must match
                     // exactly.
                     ASSERT_TRUE(WriteTestFile(sig, ReadTestFile(sig) + '\n'));
                   },
                   false},
        TamperCase{"signature of zeros",
                   [](const QString& a, QString&, int&, QString&) {
                     ASSERT_TRUE(WriteTestFile(a + QStringLiteral(".sig"), QByteArray(64, '\0')));
                   },
                   false},
        TamperCase{"the release key instead of the test key",
                   [](const QString&, QString&, int&, QString& k) { k = TServiceSettings{}.UpdatePublicKey; }, false},
        TamperCase{"key setting that is no key",
                   [](const QString&, QString&, int&, QString& k) { k = QStringLiteral("not base64 at all!"); }, false},
        TamperCase{"key setting empty", [](const QString&, QString&, int&, QString& k) { k.clear(); }, false}));

TEST(UpdatePublicKeySetting, BuiltInKeyUnlessSectionServiceNamesAnother) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.dat"));
  // The file does not exist yet, so the settings take their built-in values.
  LoadServiceSettings(ProfileFile::load(path));
  EXPECT_EQ(ServiceSettings().UpdatePublicKey, ServiceDefaults::updatePublicKey());
  // The key is kept as Base64 text and must decode to exactly 32 bytes.
  EXPECT_EQ(QByteArray::fromBase64(ServiceSettings().UpdatePublicKey.toLatin1()).size(), 32);
  EXPECT_NE(ServiceSettings().UpdatePublicKey, UpdateSigning::testPublicKey()) << "the test key is never built in";

  ASSERT_TRUE(WriteTestFile(path, "[service]\nUpdatePublicKey=" + UpdateSigning::testPublicKey().toLatin1() + "\n"));
  // The settings are read only on loading, so the new file has no effect until this call.
  LoadServiceSettings(ProfileFile::load(path));
  EXPECT_EQ(ServiceSettings().UpdatePublicKey, UpdateSigning::testPublicKey());
  // The settings are shared by the whole process; putting the defaults back keeps the test key out
  // of later tests.
  ServiceSettings() = TServiceSettings{};
}

} // namespace
