/*
 * Checks how stored settings text becomes typed values and which of those values go back to disk.
 * The ConfigStoreTest cases write a small file, call LoadConfig and, for the transfer settings,
 * LoadFtpConfig after it, then read the shared in-memory state through ServiceSettings, FtpInfo or
 * ClientConfigSnapshot. Where saving matters, the file is loaded or read again afterwards. The
 * printer index test goes through a process-wide printer directory, which it installs for itself
 * and takes out again at the end.
 */
#include "ConfigTestSupport.h"
#include "DefaultPrinterIndex.h"
#include "PasswordDigest.h"
#include "PrinterDirectory.h"
#include "ProfileFile.h"
#include "ReceiptDay.h"
#include "UserDat.h"

#include <QFile>

// Blank pieces are dropped whether empty or just spaces, so "A,,B," gives two names and " , "
// gives none. A space inside a name survives.
TEST(BindingPrinters, SplitsAtCommasAndTurnsHashesIntoSpaces) {
  const struct {
    QString stored;
    QStringList printers;
  } cases[] = {
      {QString(), {}},
      {QStringLiteral("HP LaserJet 1020"), {QStringLiteral("HP LaserJet 1020")}},
      {QStringLiteral("A B,C"), {QStringLiteral("A B"), QStringLiteral("C")}},
      {QStringLiteral("Dye#Sub"), {QStringLiteral("Dye Sub")}},
      {QStringLiteral("A,,B,"), {QStringLiteral("A"), QStringLiteral("B")}},
      {QStringLiteral(" , "), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseBindingPrinters(c.stored), c.printers) << c.stored.toStdString();
  }
  // Joining leaves the space as it is; it is not turned back into a hash.
  EXPECT_EQ(JoinBindingPrinters({QStringLiteral("A B"), QStringLiteral("C")}), QStringLiteral("A B,C"));
}

TEST(PasswordDigest, IsUpperCaseMd5OfGbkBytes) {
  EXPECT_EQ(PasswordDigest(QStringLiteral("583")), QStringLiteral("9AB90CA98C26B849E1C37955384BADDB"));
  EXPECT_EQ(DefaultPasswordDigest(), PasswordDigest(QStringLiteral("583")));
  // Non-ASCII input pins the encoding: the two characters are hashed as four GBK bytes, and
  // hashing their UTF-8 form would give another digest.
  EXPECT_EQ(PasswordDigest(QStringLiteral("密码")), QStringLiteral("D2F24F1A4894E2C493E11FFA4052E0CA"));
}

TEST_F(ConfigStoreTest, ServiceSettingsDefaultToTheBuiltInConstants) {
  // None of these keys is in the service section, so the endpoints must stay at their defaults. Of
  // the three, trycount is taken as written, host is ignored and linktye=257 reads back as 1.
  writeConfigDat(QStringLiteral("[ftp]\nhost=ftp.elsewhere.example\ntrycount=3\nlinktye=257\n"));
  LoadConfig();
  LoadFtpConfig();
  EXPECT_EQ(ServiceSettings(), TServiceSettings{});
  EXPECT_EQ(ServiceSettings().FtpUser, QStringLiteral("svdot"));
  EXPECT_EQ(ServiceSettings().SmsSerial, QStringLiteral("QMV-PTN-926-41859"));
  const TFtpInfo& ftp = FtpInfo();
  EXPECT_EQ(ftp.host, ServiceSettings().FtpHost) << "the ftp section never names the host";
  EXPECT_EQ(ftp.user, QStringLiteral("svdot"));
  EXPECT_EQ(ftp.password, QStringLiteral("Qk472&!38Mb"));
  EXPECT_EQ(ftp.port, 21);
  EXPECT_EQ(ftp.folder, QStringLiteral("/uploads"));
  EXPECT_EQ(ftp.trycount, 3);
  EXPECT_EQ(ftp.linktye, 1);
  EXPECT_EQ(ftp.defaultshow, 1);
  EXPECT_EQ(ftp.samefilemsg, 1);
  EXPECT_EQ(ftp.utf8, 1);
}

TEST_F(ConfigStoreTest, ServiceSectionOverridesEndpointsAndIsNeverWritten) {
  // Each value differs from its built-in default, so a key that was not read would show up in the
  // comparison below.
  writeConfigDat(QStringLiteral("[service]\n"
                                "ApiBaseUrl=http://127.0.0.1:8080\n"
                                "SmsGatewayUrl=http://127.0.0.1:8061\n"
                                "FtpHost=127.0.0.1\n"
                                "FtpUser=tester\n"
                                "FtpPassword=pw\n"
                                "FtpPort=2121\n"
                                "SmsSerial=S\n"
                                "SmsPassword=P\n"));
  LoadConfig();
  LoadFtpConfig();
  // The values are positional and follow the member order of TServiceSettings. Most are strings,
  // so swapping two members there would still compile and just fail the comparison.
  const TServiceSettings expected{QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8061"),
                                  QStringLiteral("127.0.0.1"), QStringLiteral("tester"), QStringLiteral("pw"), 2121,
                                  QStringLiteral("S"), QStringLiteral("P")};
  EXPECT_EQ(ServiceSettings(), expected);
  EXPECT_EQ(FtpInfo().host, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(FtpInfo().user, QStringLiteral("tester"));
  EXPECT_EQ(FtpInfo().password, QStringLiteral("pw"));
  EXPECT_EQ(FtpInfo().port, 2121);

  // FtpInfo hands out the live settings, so this edit is what SaveFtpConfig writes; trycount=4 in
  // the file then proves that a save took place.
  FtpInfo().trycount = 4;
  ASSERT_TRUE(SaveFtpConfig());
  ASSERT_TRUE(SaveConfig());
  const QString ini = configDatText();
  EXPECT_TRUE(ini.contains(QStringLiteral("trycount=4\r\n")));
  EXPECT_EQ(ini.count(QStringLiteral("FtpPassword")), 1) << "only the hand-written line";
  // The case-sensitive match matters: the hand-written FtpPassword line contains "Password=pw" and
  // would match if case were ignored.
  EXPECT_FALSE(ini.contains(QStringLiteral("password=pw"), Qt::CaseSensitive));
  // The built-in password must not reach the file either, even though a service section replaced
  // it in memory.
  EXPECT_FALSE(ini.contains(QStringLiteral("Qk472")));
}

TEST_F(ConfigStoreTest, ReceiptNumbersStartAgainOnANewDay) {
  const QDate today(2024, 5, 20);
  EditClientConfig([&](TClientConfig& config) {
    // A stored date one day before the given day is what triggers the reset; the nonzero numbers
    // make it visible.
    config.Date = today.addDays(-1);
    config.DownloadReceiptID = 5;
    config.AccountsReceiotID = 6;
  });
  EXPECT_TRUE(ResetReceiptNumbersIfNewDay(today));
  // Loading again replaces the in-memory values with those on disk, so the checks below prove that
  // the reset was saved and not just made in memory.
  LoadConfig();
  EXPECT_EQ(ClientConfigSnapshot().Date, today);
  EXPECT_EQ(ClientConfigSnapshot().DownloadReceiptID, 0);
  EXPECT_EQ(ClientConfigSnapshot().AccountsReceiotID, 0);

  EditClientConfig([](TClientConfig& config) { config.DownloadReceiptID = 3; });
  // With the file gone, a save would create it again, which makes "nothing was saved" testable.
  // The number 3 must also survive, because the stored date already equals today.
  QFile::remove(m_paths.configDat);
  EXPECT_FALSE(ResetReceiptNumbersIfNewDay(today));
  EXPECT_EQ(ClientConfigSnapshot().DownloadReceiptID, 3);
  EXPECT_FALSE(QFile::exists(m_paths.configDat)) << "the same day saves nothing";
}

TEST_F(ConfigStoreTest, UserDatGivesTheOlderAccount) {
  const QString file = path(QStringLiteral("user.dat"));
  // No account comes back when the file is missing, nor when it exists without a USER section;
  // callers have to test the optional before using it.
  EXPECT_FALSE(ReadUserDat(file).has_value());
  writeGbk(file, QStringLiteral("[other]\nmid=X\n"));
  EXPECT_FALSE(ReadUserDat(file).has_value());
  // Numbers may be written in hexadecimal with a leading dollar sign: $20 is 2 * 16 = 32. Text
  // that is not a number gives 0 and does not reject the account.
  writeGbk(file, QStringLiteral("[USER]\nmid=M5\npassword=ABC\nFileID=$20\nFolderId=junk\n"));
  const auto account = ReadUserDat(file);
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->mid, QStringLiteral("M5"));
  EXPECT_EQ(account->password, QStringLiteral("ABC"));
  EXPECT_EQ(account->FileID, 32);
  EXPECT_EQ(account->FolderId, 0);
}

namespace {
// A printer directory with a fixed list and default name. The default need not be in the list,
// which lets a test describe a default printer that is gone. Attempts to change it report failure.
class FixedPrinters final : public IPrinterDirectory {
public:
  FixedPrinters(QStringList names, QString defaultName) : m_names(std::move(names)), m_default(std::move(defaultName)) {}
  QStringList printerNames() const override { return m_names; }
  QString defaultPrinterName() const override { return m_default; }
  bool setDefaultPrinter(const QString&) override { return false; }

private:
  QStringList m_names;
  QString m_default;
};
} // namespace

TEST(DefaultPrinterIndex, IsThePositionOfTheDefaultOrZero) {
  const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  // With no directory installed the lookup still answers, with index 0.
  PrinterDirectory::install(nullptr);
  EXPECT_EQ(FindDefaultPrinterIndex(), 0);
  const struct {
    QString defaultName;
    // "C" is third in the list, hence 2. An unknown or empty default gives 0, the same as the
    // first printer, so callers cannot tell these cases apart by the index.
    int index;
  } cases[] = {{QStringLiteral("C"), 2}, {QStringLiteral("gone"), 0}, {QString(), 0}};
  for (const auto& c : cases) {
    PrinterDirectory::install(std::make_shared<FixedPrinters>(names, c.defaultName));
    // DefaultPrinterIndex returns what was last recorded, so recording has to follow each install;
    // otherwise the check would see the previous case's result.
    RecordDefaultPrinterIndex();
    EXPECT_EQ(DefaultPrinterIndex(), c.index) << c.defaultName.toStdString();
  }
  // The installed directory is shared by the whole process and would otherwise carry over into
  // later tests.
  PrinterDirectory::install(nullptr);
}
