/*
 * Checks how the configuration, the account and the printer bindings travel between the
 * process-wide records and two files, config.dat and the user store. Templates at the top walk the
 * key tables to fill a record with marked values, compare it after a reload and look for clashing
 * entries. The tests either write file text, load it and inspect a snapshot, or edit the records,
 * save and inspect the text. A test that must prove a value came from disk resets the records
 * between saving and loading, since they otherwise still hold it.
 */
#include "ClientConfigKeys.h"
#include "ConfigTestSupport.h"
#include "PasswordDigest.h"
#include "ProfileFile.h"
#include "UserStore.h"

#include <QFile>

#include <barrier>
#include <thread>
#include <type_traits>

namespace {

// In the station flavour both passwords start from this digest when neither file supplies one; the
// updater has no such default.
const QString kDigest583 = QStringLiteral("9AD6AAED513B73148B7D49F70AFCFB32");

// A price list found in neither file reads as this table. A list that is present but short is not
// topped up from it: its missing items read as 0.
const TPriceTable kDefaultPrices{10, 10, 10, 10, 0, 0, 0, 0, 0};

// Gives every field of a key table a value that differs from its default and from the other fields.
template <class Record>
void fillDistinct(std::span<const ConfigKey<Record>> keys, Record& record, int& n) {
  // The counter belongs to the caller and runs on through successive tables, so a value stored
  // under the wrong key of another table is noticed too.
  for (const ConfigKey<Record>& entry : keys) {
    ++n;
    // Each entry holds a pointer to a member inside a variant; the visit recovers the field's real
    // type so that the branches below can pick a fitting value.
    std::visit(
        [&](auto member) {
          auto& field = record.*member;
          using T = std::remove_cvref_t<decltype(field)>;
          if constexpr (std::is_same_v<T, bool>) {
            // A bool has just one value that differs from its default, so flags can't be told
            // apart from each other, only from an unsaved state.
            field = !field;
          } else if constexpr (std::is_same_v<T, QString>) {
            // The comma, space, hash and Chinese characters also put the GBK encoding and the
            // value parsing to the test.
            field = QStringLiteral("景区 %1, #x").arg(n);
          } else if constexpr (std::is_same_v<T, QDate>) {
            field = QDate(2021, 1, 1).addDays(n);
          } else if constexpr (std::is_same_v<T, quint8>) {
            // The remainder keeps the result within 50 to 249, so it fits a byte without wrapping.
            // Two byte fields could share a value only if their counters were 200 apart.
            field = static_cast<quint8>(50 + n % 200);
          } else {
            // Values above 255 reveal a wider number that was cut to a byte on the way: 1001 would
            // come back as 233.
            field = static_cast<T>(1000 + n);
          }
        },
        entry.field);
  }
}

// Compares through the same tables that drive the filling, so a key added to a table is covered
// without a change here.
template <class Record>
void expectLoaded(std::span<const ConfigKey<Record>> keys, const Record& loaded, const Record& saved) {
  const Record defaults;
  for (const ConfigKey<Record>& entry : keys) {
    std::visit(
        [&](auto member) {
          // Read-only keys are loaded but not written by a save. After the records are reset they
          // must therefore show the default, not the value that was set before saving.
          const auto& expected = entry.use == KeyUse::ReadOnly ? defaults.*member : saved.*member;
          EXPECT_EQ(loaded.*member, expected) << entry.section << '/' << entry.key;
        },
        entry.field);
  }
}

// The caller's list of names grows with each call, so passing the same list for several tables
// also finds a name shared between tables. Fields are compared only within the one table.
template <class Record>
void expectUniqueKeys(std::span<const ConfigKey<Record>> keys, QStringList& seen) {
  for (size_t i = 0; i < keys.size(); ++i) {
    // Names are compared in lower case because the reader ignores case: [PRINT] and [print] are
    // the same section. The section is part of the name, so equal keys in different sections don't
    // clash.
    const QString name = (QLatin1String(keys[i].section) + u'/' + QLatin1String(keys[i].key)).toLower();
    EXPECT_FALSE(seen.contains(name)) << "key declared twice: " << name.toStdString();
    seen.append(name);
    for (size_t j = i + 1; j < keys.size(); ++j) {
      // Two variants are equal only when they hold the same pointer type and the same member,
      // which means both entries would write to one field.
      EXPECT_FALSE(keys[i].field == keys[j].field) << keys[i].key << " and " << keys[j].key << " share a field";
    }
  }
}

} // namespace

TEST_F(ConfigStoreTest, FreshStartRunsOnDefaultsAndWritesNothing) {
  LoadConfig();
  const TClientConfig config = ClientConfigSnapshot();
  EXPECT_EQ(config.Password, kDigest583);
  EXPECT_EQ(config.ChildPassword, kDigest583);
  EXPECT_EQ(config.Price, kDefaultPrices);
  EXPECT_EQ(config.NotPrintPrice, kDefaultPrices);
  EXPECT_EQ(config.AgentID, QStringLiteral("11111111111"));
  EXPECT_EQ(config.Caption, QStringLiteral("Ortivo景点打印软件"));
  EXPECT_EQ(config.UserState, 2);
  EXPECT_EQ(config.Date, QDate::currentDate());
  EXPECT_EQ(config.ThumbPrintData.PaperSize, -1);
  EXPECT_FALSE(config.OnlyOneThumb);
  const TPrinterBindings bindings = PrinterBindingsSnapshot();
  // Without stored bindings, each paper index maps to itself and has no printers.
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(bindings[n].PaperIndex, n);
    EXPECT_TRUE(bindings[n].Printers.isEmpty());
  }
  EXPECT_FALSE(QFile::exists(m_paths.configDat));
  EXPECT_FALSE(QFile::exists(m_paths.userStore));
}

TEST_F(ConfigStoreTest, EveryKeyIsDeclaredOnceForOneField) {
  // One list for all five tables, since their sections end up in the same config.dat.
  QStringList seen;
  expectUniqueKeys(ClientConfigKeys::head(), seen);
  expectUniqueKeys(ClientConfigKeys::body(), seen);
  expectUniqueKeys(ClientConfigKeys::tail(), seen);
  expectUniqueKeys(ClientConfigKeys::bookMark(), seen);
  expectUniqueKeys(ClientConfigKeys::thumbPrint(), seen);
  // The head and tail are separate arrays: a field in two of them would be saved twice.
  std::vector<ConfigKey<TClientConfig>> all;
  for (const auto table : {ClientConfigKeys::head(), ClientConfigKeys::body(), ClientConfigKeys::tail()}) {
    all.insert(all.end(), table.begin(), table.end());
  }
  // A new list is needed here: the names are already in the first one and each would be reported
  // as a duplicate. This pass is about the fields.
  QStringList ignored;
  expectUniqueKeys(std::span<const ConfigKey<TClientConfig>>(all), ignored);
}

TEST_F(ConfigStoreTest, EverySettingSurvivesSaveAndLoad) {
  TClientConfig saved;
  // Shared by the five calls below so that numbering doesn't restart with each table.
  int n = 0;
  fillDistinct(ClientConfigKeys::head(), saved, n);
  fillDistinct(ClientConfigKeys::body(), saved, n);
  fillDistinct(ClientConfigKeys::bookMark(), saved.BookMark, n);
  fillDistinct(ClientConfigKeys::thumbPrint(), saved.ThumbPrintData, n);
  fillDistinct(ClientConfigKeys::tail(), saved, n);
  // From here on come fields that need a particular value or are not covered by the tables'
  // generated ones. Where a table did fill the field, the assignment must stay below the calls
  // above or it would be overwritten.
  saved.Password = PasswordDigest(QStringLiteral("system"));
  saved.ChildPassword = PasswordDigest(QStringLiteral("child"));
  saved.OnlyOneThumb = true;
  saved.PrintDefine = {true, QStringLiteral("mitsubishi,DNP")};
  // 255 is the largest price a byte holds, and the nine different values show up any change of
  // order.
  saved.Price = {1, 2, 3, 4, 5, 6, 7, 8, 255};
  saved.NotPrintPrice = {9, 8, 7, 6, 5, 4, 3, 2, 0};
  saved.IDColor = 0xFFFFFFFF;
  saved.AdText = QStringLiteral("memory only");
  // Paper choices must name a paper of the table to be kept.
  saved.PrintPage = 5;
  saved.AutoPrintPaper = 6;
  EditClientConfig([&](TClientConfig& config) { config = saved; });
  ASSERT_TRUE(SaveConfig());

  // Without this reset the load could skip a key unnoticed, because the record would still contain
  // the saved value.
  ResetConfigRecords();
  LoadConfig();
  const TClientConfig loaded = ClientConfigSnapshot();
  expectLoaded(ClientConfigKeys::head(), loaded, saved);
  expectLoaded(ClientConfigKeys::body(), loaded, saved);
  expectLoaded(ClientConfigKeys::bookMark(), loaded.BookMark, saved.BookMark);
  expectLoaded(ClientConfigKeys::thumbPrint(), loaded.ThumbPrintData, saved.ThumbPrintData);
  expectLoaded(ClientConfigKeys::tail(), loaded, saved);
  EXPECT_EQ(loaded.Password, saved.Password);
  EXPECT_EQ(loaded.ChildPassword, saved.ChildPassword);
  EXPECT_TRUE(loaded.OnlyOneThumb);
  EXPECT_EQ(loaded.PrintDefine, saved.PrintDefine);
  EXPECT_EQ(loaded.Price, saved.Price);
  EXPECT_EQ(loaded.NotPrintPrice, saved.NotPrintPrice);
  EXPECT_TRUE(loaded.AdText.isEmpty()) << "the advertisement is never stored";

  // The stored forms other programs read.
  const QString ini = configDatText();
  // The colour is stored as a signed number, so 0xFFFFFFFF is written as -1. Including the line
  // end in the search rules out a longer number such as -10.
  EXPECT_TRUE(ini.contains(QStringLiteral("IDColor=-1\r\n")));
  EXPECT_TRUE(ini.contains(QStringLiteral("Date=") + saved.Date.toString(QStringLiteral("yyyy-MM-dd")) + u'\r'));
  EXPECT_TRUE(ini.contains(QStringLiteral("AutoScan=0\r\n")));
  EXPECT_FALSE(ini.contains(QStringLiteral("AgentID")));
  EXPECT_FALSE(ini.contains(QStringLiteral("Caption")));
  // This covers NotPrintPrice as well, as that name contains the same word. Prices are written to
  // the user store only.
  EXPECT_FALSE(ini.contains(QStringLiteral("Price")));
  EXPECT_FALSE(ini.contains(QStringLiteral("[BindingList]")));
  EXPECT_FALSE(ini.contains(QStringLiteral("[service]")));
  const QString store = storeText();
  EXPECT_TRUE(store.contains(QStringLiteral("Price=\"1,2,3,4,5,6,7,8,255\"")));
  // Flags in the store are numbers of eight hex digits, unlike the plain 0 and 1 of config.dat.
  EXPECT_TRUE(store.contains(QStringLiteral("OnlyOneThumb=dword:00000001")));
  EXPECT_TRUE(store.contains(QStringLiteral("EnabledDefine=dword:00000001")));
}

TEST_F(ConfigStoreTest, MalformedConfigDatGivesDefaultsAndFirstOccurrenceWins) {
  // Section and key names are deliberately written in mixed case, and numbers in decimal, 0x and $
  // notation. Lines without a key or an equals sign must not stop the ones after them from being
  // read.
  writeConfigDat(QStringLiteral("this line means nothing\n"
                                "[sys]\n"
                                "Layout=292\n"
                                "Layout=9\n"
                                "PhotoSaveDay=0x10\n"
                                "MonitorTime=$14\n"
                                "UpLoadScale=abc\n"
                                "ShowCut=yes\n"
                                "AutoScan=0\n"
                                "AutoLogin=-3\n"
                                "=orphan value\n"
                                "[PRINT]\n"
                                "exportdpi=70000\n"
                                "IDColor=$FFFFFFFF\n"
                                "[receipt]\n"
                                "Date=2024-13-45\n"
                                "DownloadReceiptID=12\n"
                                "[sys]\n"
                                "MonitorFolder=1\n"));
  LoadConfig();
  const TClientConfig config = ClientConfigSnapshot();
  EXPECT_EQ(config.Layout, 36) << "292 keeps its low 8 bits; the second Layout line is ignored";
  EXPECT_EQ(config.PhotoSaveDay, 16);
  EXPECT_EQ(config.MonitorTime, 20);
  // Text that isn't a number leaves the default in place.
  EXPECT_EQ(config.UpLoadScale, 50);
  EXPECT_TRUE(config.ShowCut);
  EXPECT_FALSE(config.AutoScan);
  EXPECT_TRUE(config.AutoLogin);
  // A 16-bit field keeps the low bits of a larger number: 70000 - 65536 = 4464.
  EXPECT_EQ(config.ExportDPI, 70000 & 0xFFFF);
  EXPECT_EQ(config.IDColor, 0xFFFFFFFFu);
  // Month 13 doesn't exist, so the date falls back to its default, the current day.
  EXPECT_EQ(config.Date, QDate::currentDate());
  EXPECT_EQ(config.DownloadReceiptID, 12);
  EXPECT_FALSE(config.MonitorFolder) << "only the first [sys] section counts";
}

TEST_F(ConfigStoreTest, PaperChoicesOutsideTheTableAndNoCopiesReadAsDefaults) {
  // Paper indexes run from 0 to 7, so 8 is the first one past the end. A negative number of copies
  // is replaced by 1.
  writeConfigDat(QStringLiteral("[print]\nPrintPage=200\nAutoPrintPaper=8\nAutoPrintCopies=-2\n"));
  LoadConfig();
  TClientConfig config = ClientConfigSnapshot();
  EXPECT_EQ(config.PrintPage, 2);
  EXPECT_EQ(config.AutoPrintPaper, 2);
  EXPECT_EQ(config.AutoPrintCopies, 1);
  // The two ends of the range are accepted. Index 0 is a real choice and must not be mistaken for
  // a missing one.
  writeConfigDat(QStringLiteral("[print]\nPrintPage=7\nAutoPrintPaper=0\nAutoPrintCopies=3\n"));
  LoadConfig();
  config = ClientConfigSnapshot();
  EXPECT_EQ(config.PrintPage, 7);
  EXPECT_EQ(config.AutoPrintPaper, 0);
  EXPECT_EQ(config.AutoPrintCopies, 3);
}

TEST_F(ConfigStoreTest, LayoutRoundTripsAsAByte) {
  // Only the low byte counts: 292 - 256 = 36, and 256 itself becomes 0. Saving and loading again
  // must not shift the value any further.
  for (const auto& [stored, expected] : {std::pair{36, 36}, std::pair{292, 36}, std::pair{255, 255}, std::pair{256, 0}}) {
    writeConfigDat(QStringLiteral("[sys]\nLayout=%1\n").arg(stored));
    LoadConfig();
    EXPECT_EQ(ClientConfigSnapshot().Layout, expected) << stored;
    ASSERT_TRUE(SaveConfig());
    LoadConfig();
    EXPECT_EQ(ClientConfigSnapshot().Layout, expected) << stored << " after a save";
  }
}

TEST_F(ConfigStoreTest, HandEditedKeysAndUnknownSectionsSurviveSaves) {
  // The first four keys are ones a save must leave to whoever edits the file, and [updater] is a
  // section the key tables don't know.
  writeConfigDat(QStringLiteral("[sys]\n"
                                "AgentID=22222222222\n"
                                "Caption=青山景区照片打印\n"
                                "Price=20,20\n"
                                "[BindingList]\n"
                                "2=5\n"
                                "[updater]\n"
                                "Channel=beta\n"));
  LoadConfig();
  EXPECT_EQ(ClientConfigSnapshot().AgentID, QStringLiteral("22222222222"));
  EXPECT_EQ(ClientConfigSnapshot().Caption, QStringLiteral("青山景区照片打印"));
  EXPECT_EQ(PrinterBindingsSnapshot()[2].PaperIndex, 5);

  // The records now differ from the file, so a save that wrote these keys would show up in the
  // checks below.
  EditClientConfig([](TClientConfig& config) {
    config.AgentID = QStringLiteral("changed in memory");
    config.Caption = QStringLiteral("changed in memory");
    config.Price.fill(30);
  });
  {
    // The bindings are shared and reached by reference, so they are changed under their lock. The
    // enclosing block releases it before the saves begin.
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings()[2].PaperIndex = 7;
  }
  ASSERT_TRUE(SaveConfig());
  // The second save works on a file that the first one produced, which shows that the kept lines
  // also survive a repeated rewrite.
  ASSERT_TRUE(SaveConfig());

  const ProfileFile ini = ProfileFile::load(m_paths.configDat);
  EXPECT_EQ(ini.readString(QStringLiteral("sys"), QStringLiteral("AgentID"), {}), QStringLiteral("22222222222"));
  EXPECT_EQ(ini.readString(QStringLiteral("sys"), QStringLiteral("Caption"), {}), QStringLiteral("青山景区照片打印"));
  EXPECT_EQ(ini.readString(QStringLiteral("sys"), QStringLiteral("Price"), {}), QStringLiteral("20,20"));
  EXPECT_EQ(ini.readString(QStringLiteral("BindingList"), QStringLiteral("2"), {}), QStringLiteral("5"));
  EXPECT_EQ(ini.readString(QStringLiteral("updater"), QStringLiteral("Channel"), {}), QStringLiteral("beta"));
  // Proves that the saves did write their own sections and that the old text isn't there merely
  // because nothing happened.
  EXPECT_TRUE(ini.hasSection(QStringLiteral("print")));
}

TEST_F(ConfigStoreTest, PricesComeFromTheUserStoreThenConfigDat) {
  // Each case gives the text of both files and the two tables expected from them. Items left out
  // of an expected table are 0, just as they are for a short list in a file.
  struct Case {
    const char* name;
    QString store;  // user store lines
    QString configDat;
    TPriceTable price;
    TPriceTable notPrintPrice;
  };
  const TPriceTable zero{};
  // The two files treat an empty value differently: in the store it passes the search on to
  // config.dat, while in config.dat it is a list without items and gives zeros. A word or a blank
  // between commas costs 10, numbers keep their low byte (300 - 256 = 44, -1 becomes 255), and
  // items after the ninth are dropped.
  const Case cases[] = {
      {"store wins", QStringLiteral("Price=\"1,2,3\"\nNotPrintPrice=\"4\"\n"),
       QStringLiteral("[sys]\nPrice=9,9\nNotPrintPrice=9\n"), {1, 2, 3}, {4}},
      {"empty store value falls back", QStringLiteral("Price=\"\"\n"), QStringLiteral("[sys]\nPrice=20,30\n"), {20, 30},
       kDefaultPrices},
      {"more than nine items", QStringLiteral("Price=\"1,2,3,4,5,6,7,8,9,10,11\"\n"), QString(),
       {1, 2, 3, 4, 5, 6, 7, 8, 9}, kDefaultPrices},
      {"non-numbers price at 10", QStringLiteral("Price=\"5,abc,,7\"\n"), QString(), {5, 10, 10, 7}, kDefaultPrices},
      {"hex and overflow", QStringLiteral("Price=\"$10,300,-1\"\n"), QString(), {16, 44, 255}, kDefaultPrices},
      {"empty config.dat value", QString(), QStringLiteral("[sys]\nPrice=\nNotPrintPrice=3\n"), zero, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are rewritten for each case, even with empty text, so nothing from the previous
    // case can supply a price.
    writeStore(c.store);
    writeConfigDat(c.configDat);
    LoadConfig();
    EXPECT_EQ(ClientConfigSnapshot().Price, c.price);
    EXPECT_EQ(ClientConfigSnapshot().NotPrintPrice, c.notPrintPrice);
  }
}

TEST_F(ConfigStoreTest, PrinterNamesKeepSpacesAndHashesBecomeSpaces) {
  {
    QMutexLocker locker(&PrinterBindingsLock());
    // Names are joined by commas in one value, so spaces inside a name have to come back
    // unchanged.
    PrinterBindings()[0].Printers = {QStringLiteral("Mitsubishi CP-D70DW"), QStringLiteral("DNP DS 620")};
    PrinterBindings()[3].Printers = {QStringLiteral("Dye#Sub 2")};
    // The position in the printer rotation isn't stored; the load below must bring it back to 0.
    PrinterBindings()[0].NextPrinter = 1;
  }
  ASSERT_TRUE(SaveConfig());
  EXPECT_TRUE(storeText().contains(QStringLiteral("BindingList0=\"Mitsubishi CP-D70DW,DNP DS 620\"")));
  EXPECT_TRUE(storeText().contains(QStringLiteral("BindingList7=\"\"")));
  LoadConfig();
  const TPrinterBindings bindings = PrinterBindingsSnapshot();
  EXPECT_EQ(bindings[0].Printers, QStringList({QStringLiteral("Mitsubishi CP-D70DW"), QStringLiteral("DNP DS 620")}));
  EXPECT_EQ(bindings[0].NextPrinter, 0);
  EXPECT_EQ(bindings[3].Printers, QStringList{QStringLiteral("Dye Sub 2")});
  // The empty string stored for an unused binding must give an empty list, not a list with one
  // empty name.
  EXPECT_TRUE(bindings[7].Printers.isEmpty());
}

TEST_F(ConfigStoreTest, MissingOrMistypedStoreValuesKeepDefaults) {
  writeStore(QStringLiteral("Password=dword:00000001\n"
                            "OnlyOneThumb=\"1\"\n"
                            "PrintKeyWord=\"dnp\"\n"
                            "EnabledDefine=dword:00000001\n"));
  LoadConfig();
  const TClientConfig config = ClientConfigSnapshot();
  EXPECT_EQ(config.Password, kDigest583) << "a number where the digest belongs reads as no digest";
  EXPECT_FALSE(config.OnlyOneThumb) << "a string where a DWORD belongs is ignored";
  // The two well-typed values of the same store are read, so the others were skipped for their
  // type and not because the store went unread.
  EXPECT_EQ(config.PrintDefine, (TPrintDefine{true, QStringLiteral("dnp")}));
}

TEST_F(ConfigStoreTest, LoginPasswordBecomesTheNextSystemPassword) {
  LoadConfig();
  // This puts the default digest into the store first, so that SaveAccount has to replace an
  // existing value. Configuration and account share the Password entry there.
  ASSERT_TRUE(SaveConfig());
  const QString accountDigest = PasswordDigest(QStringLiteral("secret"));
  EXPECT_EQ(accountDigest, QStringLiteral("5EBE2294ECD0E0F08EAB7690D2A6EE69"));
  EditUserInfo([&](TUserInfo& info) {
    info.mid = QStringLiteral("M100234");
    info.Password = accountDigest;
    info.FileID = 1234;
    info.FolderId = 56;
    info.LoggedIn = true;
  });
  ASSERT_TRUE(SaveAccount());

  ResetConfigRecords();
  LoadConfig();
  LoadAccount();
  EXPECT_EQ(ClientConfigSnapshot().Password, accountDigest);
  // The login changes only the system password; the child password keeps its own entry.
  EXPECT_EQ(ClientConfigSnapshot().ChildPassword, kDigest583);
  const TUserInfo info = UserInfoSnapshot();
  EXPECT_EQ(info.mid, QStringLiteral("M100234"));
  EXPECT_EQ(info.Password, accountDigest);
  EXPECT_EQ(info.FileID, 1234);
  EXPECT_EQ(info.FolderId, 56);
  EXPECT_FALSE(info.LoggedIn) << "a login lasts one session";
}

TEST_F(ConfigStoreTest, LoadAccountNeverCreatesTheStore) {
  // A value other than the default makes it visible whether the load touched the record at all.
  EditUserInfo([](TUserInfo& info) { info.FileID = 7; });
  LoadAccount();
  EXPECT_EQ(UserInfoSnapshot().FileID, 7) << "no key: the record stays as it was";
  EXPECT_FALSE(QFile::exists(m_paths.userStore));

  writeStore(QStringLiteral("mid=\"M1\"\nFolderId=dword:0000000a\n"));
  LoadAccount();
  const TUserInfo info = UserInfoSnapshot();
  EXPECT_EQ(info.mid, QStringLiteral("M1"));
  // A missing string reads as empty, whereas the missing number below leaves the record's value
  // alone.
  EXPECT_EQ(info.Password, QString());
  EXPECT_EQ(info.FileID, 7) << "a missing number keeps its value";
  EXPECT_EQ(info.FolderId, 10);
}

TEST_F(ConfigStoreTest, SaveConfigAppliesAutoRun) {
  ASSERT_TRUE(SaveConfig());
  EditClientConfig([](TClientConfig& config) { config.AutoRun = false; });
  ASSERT_TRUE(SaveConfig());
  // Each save passes the current setting on, in order: first the default, on, then off.
  EXPECT_EQ(m_autostart->calls(), (QList<bool>{true, false}));
  EXPECT_FALSE(m_autostart->programPath().isEmpty());
}

TEST_F(ConfigStoreTest, ConcurrentSavesKeepEveryLastValue) {
  writeConfigDat(QStringLiteral("[sys]\nAgentID=33333333333\n[updater]\nChannel=beta\n"));
  LoadConfig();
  // Must stay at 255 or below, because the round number is also stored as a byte in Price[8].
  constexpr int kRounds = 40;
  // The update-check worker and the UI thread change different settings and save at the same
  // time, round after round, while the account and the FTP options go to the same two files.
  std::barrier round(2);
  std::thread updateCheck([&] {
    for (int i = 1; i <= kRounds; ++i) {
      round.arrive_and_wait();
      EditClientConfig([&](TClientConfig& config) {
        config.ServerVersion = i;
        config.UpdateFile = QStringLiteral("update%1.rar").arg(i);
      });
      (void)SaveConfig();
    }
  });
  std::thread ui([&] {
    for (int i = 1; i <= kRounds; ++i) {
      round.arrive_and_wait();
      EditClientConfig([&](TClientConfig& config) {
        // Tel is kept in config.dat and the price in the user store, so this thread competes for
        // both files.
        config.Tel = QString::number(i);
        config.Price[8] = static_cast<quint8>(i);
      });
      (void)SaveConfig();
    }
  });
  std::thread account([] {
    for (int i = 1; i <= kRounds; ++i) {
      EditUserInfo([&](TUserInfo& info) { info.FileID = i; });
      (void)SaveAccount();
      (void)SaveFtpConfig();
    }
  });
  updateCheck.join();
  ui.join();
  account.join();

  // The checks have to see what reached the disk, and the records in memory already hold the last
  // values.
  ResetConfigRecords();
  LoadConfig();
  LoadAccount();
  const TClientConfig config = ClientConfigSnapshot();
  EXPECT_EQ(config.ServerVersion, kRounds);
  EXPECT_EQ(config.UpdateFile, QStringLiteral("update%1.rar").arg(kRounds));
  EXPECT_EQ(config.Tel, QString::number(kRounds));
  EXPECT_EQ(config.Price[8], kRounds);
  EXPECT_EQ(config.AgentID, QStringLiteral("33333333333"));
  EXPECT_EQ(UserInfoSnapshot().FileID, kRounds);
  const ProfileFile ini = ProfileFile::load(m_paths.configDat);
  EXPECT_EQ(ini.readString(QStringLiteral("updater"), QStringLiteral("Channel"), {}), QStringLiteral("beta"));
  // The fallback is 0, so reading 1 proves that the FTP options were written and not lost to a
  // parallel save.
  EXPECT_EQ(ini.readInteger(QStringLiteral("ftp"), QStringLiteral("trycount"), 0), 1);
}

TEST_F(ConfigStoreTest, UpdaterLeavesStationKeysAndAutostartAlone) {
  writeConfigDat(QStringLiteral("[sys]\n"
                                "Password=ABCDEF\n"
                                "MatchingValue=99\n"
                                "AutoRotate=1\n"));
  writeGbk(path(QStringLiteral("user.dat")), QStringLiteral("[user]\nmid=M77\npassword=PWD\nFileID=0x10\nFolderId=3\n"));
  SetConfigFlavour(ConfigFlavour::Updater);
  LoadConfig();
  LoadAccount();
  EXPECT_EQ(ClientConfigSnapshot().Password, QStringLiteral("ABCDEF")) << "config.dat stands in for the store";
  EXPECT_EQ(ClientConfigSnapshot().ChildPassword, QString()) << "no default digest in the updater";
  EXPECT_EQ(UserInfoSnapshot().mid, QStringLiteral("M77")) << "user.dat stands in for a missing account";
  EXPECT_EQ(UserInfoSnapshot().FileID, 16);

  EditClientConfig([](TClientConfig& config) { config.SoftVersion = 12; });
  ASSERT_TRUE(SaveConfig());
  const ProfileFile ini = ProfileFile::load(m_paths.configDat);
  EXPECT_EQ(ini.readInteger(QStringLiteral("sys"), QStringLiteral("SoftVersion"), 0), 12);
  // The updater saves its version number into the same file but must leave these keys as it found
  // them.
  EXPECT_EQ(ini.readInteger(QStringLiteral("sys"), QStringLiteral("MatchingValue"), 0), 99);
  EXPECT_EQ(ini.readInteger(QStringLiteral("sys"), QStringLiteral("AutoRotate"), 0), 1);
  EXPECT_TRUE(storeText().contains(QStringLiteral("Password=\"ABCDEF\"")));
  EXPECT_TRUE(m_autostart->calls().isEmpty());
}
