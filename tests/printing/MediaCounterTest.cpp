/*
 * Checks how the number of prints left in a printer is found, from the vendor library and from the
 * spooler's marker texts, and how the two are combined. The library tests run real loading code
 * against a fake shared object: the fixture loads it, reaches its state through a second handle
 * and resets that state. A test then fills in printers, calls `mediaRemaining` and reads back the
 * call counters the fake kept. Through all of these -1 means the count is unknown, while 0 means
 * the media is empty.
 */
#include "CpusbxpmLibrary.h"
#include "FakeCpusbxpmControl.h"
#include "MarkerMediaCount.h"
#include "MitsubishiModelNames.h"
#include "PrinterQueries.h"
#include "VirtualPrinterBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Both macros must expand to string literals, since QStringLiteral takes nothing else.
const QString kFakeLibrary = QStringLiteral(FAKE_CPUSBXPM_PATH);
const QString kIncompleteLibrary = QStringLiteral(FAKE_CPUSBXPM_INCOMPLETE_PATH);

// -1 has a name of its own, so it must not fall in with the other codes outside the table. 7 lies
// in a gap, and 2301 and -2 sit just beyond listed codes, which would expose a lookup that takes
// the nearest entry.
TEST(MitsubishiModelNames, MapsCodesIncludingUnsupportedAndUnknown) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {1, "CP8000D/DW"},       {31, "CP70D"},        {185, "CP9820DW-AG(L)"}, {1000, "SORTER"},
      {2300, "CPD80DW-S"},     {-1, "Unsupported"},  {0, "Unknown DEVICE"},   {7, "Unknown DEVICE"},
      {2301, "Unknown DEVICE"}, {-2, "Unknown DEVICE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MitsubishiModelNames(c.code), QString::fromLatin1(c.name)) << "code " << c.code;
  }
}

// The fake library, loaded the way the station loads the real one.
class MediaLibraryTest : public ::testing::Test {
protected:
  // The library has to be loaded before the dlopen call, because RTLD_NOLOAD gives null for an
  // object that is not in memory yet. The reset at the end clears settings and counters an earlier
  // test may have left if the object stayed loaded.
  void SetUp() override {
    library = CpusbxpmLibrary::load({kFakeLibrary});
    ASSERT_NE(library, nullptr) << "cannot load " << qPrintable(kFakeLibrary);
    // A second reference to the same loaded object reaches its state.
    handle = dlopen(QFile::encodeName(kFakeLibrary).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const auto control = reinterpret_cast<FakeCpusbxpmControlFunction>(dlsym(handle, "FakeCpusbxpmControl"));
    ASSERT_NE(control, nullptr);
    fake = control();
    *fake = FakeCpusbxpmState{};
  }
  // GoogleTest runs this even after a failed assertion in SetUp, when `handle` may still be null.
  void TearDown() override {
    if (handle != nullptr) {
      dlclose(handle);
    }
  }
  // Replaces the whole printer list, so a test can call it again to swap printers; counters and
  // the other settings stay. A record holds the model code, the prints left and the result of the
  // check call, where nonzero is a failure.
  void connect(std::initializer_list<FakeCpusbxpmPrinter> printers) {
    fake->printerCount = 0;
    for (const FakeCpusbxpmPrinter& p : printers) {
      fake->printers[fake->printerCount++] = p;
    }
  }

  std::unique_ptr<CpusbxpmLibrary> library;
  void* handle = nullptr;
  // Points into the loaded object, so it is valid only while that object stays loaded.
  FakeCpusbxpmState* fake = nullptr;
};

// Code 31 stands for CP70D, which is how the record is matched to the driver name.
TEST_F(MediaLibraryTest, MatchingPrinterGivesItsCountAndRecordGoesBackUnchanged) {
  connect({{31, 120, 0}});
  EXPECT_EQ(library->mediaRemaining(QStringLiteral("MITSUBISHI CP70D")), 120);
  EXPECT_EQ(fake->initCalls, 1);
  EXPECT_EQ(fake->valueBeforeBufferSearch, 0);
  EXPECT_FALSE(fake->recordAltered);
}

TEST_F(MediaLibraryTest, DriverNameRules) {
  connect({{31, 120, 0}});
  const struct {
    const char* driver;
    int expected;
  } cases[] = {
      {"MITSUBISHI CP70D", 120},
      {"MITSUBISHI cp70d", 120},      // compared in upper case once it names MITSUBISHI
      {"Mitsubishi CP70D", -1},       // the containment test respects case
      {"MITSUBISHI CP70D - CUPS", -1}, // the whole name must equal
      {"MITSUBISHI CP707D", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(library->mediaRemaining(QString::fromLatin1(c.driver)), c.expected) << c.driver;
  }
}

// A fitting printer is connected, so the zero init count shows that the name alone ends the query.
TEST_F(MediaLibraryTest, NonMitsubishiDriverNeverEntersTheLibrary) {
  connect({{31, 120, 0}});
  EXPECT_EQ(library->mediaRemaining(QStringLiteral("Generic PDF Printer")), -1);
  EXPECT_EQ(fake->initCalls, 0);
}

// Index 0 is another model and is passed over without a check. Index 1 matches and gives 120, so
// index 2 with its 55 is not asked.
TEST_F(MediaLibraryTest, FirstMatchingRecordAnswersForTwoPrintersOfOneModel) {
  connect({{45, 300, 0}, {31, 120, 0}, {31, 55, 0}});
  EXPECT_EQ(library->mediaRemaining(QStringLiteral("MITSUBISHI CP70D")), 120);
  EXPECT_EQ(fake->checkCalls, 1);
  EXPECT_EQ(fake->checkedPrinters[0], 1);
}

// The first record's 120 is dropped because its check returns 5. The second check succeeds, so its
// -3 is passed on as it is and not turned into -1.
TEST_F(MediaLibraryTest, FailedCheckMovesOnToTheNextMatchingRecord) {
  connect({{31, 120, 5}, {31, -3, 0}});
  // The 16-bit value is sign-extended.
  EXPECT_EQ(library->mediaRemaining(QStringLiteral("MITSUBISHI CP70D")), -3);
  EXPECT_EQ(fake->checkCalls, 2);
}

TEST_F(MediaLibraryTest, SearchFailuresGiveUnknown) {
  const struct {
    const char* what;
    int printers;
    int searchResult;
    int reportedCount;
    int expected;
  } cases[] = {
      {"no printer connected", 0, 0, -1, -1},
      {"search with buffer fails", 1, 7, -1, -1},
      {"search reports no records", 1, 0, 0, -1},
      {"search reports more records than the buffer holds", 1, 0, 500, 120},
  };
  for (const auto& c : cases) {
    *fake = FakeCpusbxpmState{};
    fake->printerCount = c.printers;
    // Filled in even when the printer count is 0, so code that ignored the count would find a
    // match and return 120 instead of -1.
    fake->printers[0] = {31, 120, 0};
    fake->searchResult = c.searchResult;
    // With 500 reported for one real record the answer is still 120: an excessive count must
    // neither fail the query nor hide the match.
    fake->reportedCount = c.reportedCount;
    EXPECT_EQ(library->mediaRemaining(QStringLiteral("MITSUBISHI CP70D")), c.expected) << c.what;
  }
}

TEST(MediaLibraryLoading, MissingOrIncompleteLibraryIsNotLoaded) {
  EXPECT_EQ(CpusbxpmLibrary::load({QStringLiteral("/nonexistent/libCPUSBXPM.so")}), nullptr);
  EXPECT_EQ(CpusbxpmLibrary::load({kIncompleteLibrary}), nullptr);
}

// The second candidate is a bare file name, which leaves the search to the system's loader.
// Comparing `path()` with the copied file proves that the folder's own copy won.
TEST(MediaLibraryLoading, ProgramFolderIsSearchedFirst) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString installed = folder.filePath(QStringLiteral("libCPUSBXPM.so"));
  ASSERT_TRUE(QFile::copy(kFakeLibrary, installed));
  const QStringList candidates = CpusbxpmLibrary::defaultCandidates(folder.path());
  ASSERT_EQ(candidates.size(), 2);
  EXPECT_EQ(candidates.last(), QStringLiteral("libCPUSBXPM.so"));
  const auto library = CpusbxpmLibrary::load(candidates);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->path(), installed);
}

// The count must be the number that opens the message: "Unknown remaining prints on 6x4 media"
// also contains digits, yet gives -1. Reasons matter when no message gives a count, and then an
// empty-media reason yields 0, with or without the "-error" ending.
TEST(MarkerMediaCount, ReadsTheCountFromTheBackendsMessage) {
  const struct {
    const char* what;
    QStringList messages;
    QStringList reasons;
    int expected;
  } cases[] = {
      {"level 42", {QStringLiteral("42 native prints remaining on 6x4 media")}, {QStringLiteral("none")}, 42},
      {"empty media",
       {QStringLiteral("0 native prints remaining on 6x4 media")},
       {QStringLiteral("media-empty")},
       0},
      {"never reported", {}, {QStringLiteral("none")}, -1},
      {"message without a number", {QStringLiteral("ribbon OK")}, {}, -1},
      {"unknown form", {QStringLiteral("Unknown remaining prints on 6x4 media")}, {}, -1},
      {"unavailable form", {QStringLiteral("Unable to query remaining prints on 6x4 media")}, {}, -1},
      {"some left, count unknown", {QStringLiteral("One or more remaining prints on 6x4 media")}, {}, -1},
      {"media named with spaces", {QStringLiteral("228 native prints remaining on 6x4 (PC) media")}, {}, 228},
      {"ribbon wording", {QStringLiteral("187 native prints remaining on '4x6' ribbon")}, {}, 187},
      {"first marker counts",
       {QStringLiteral("15 native prints remaining on 6x8 media"),
        QStringLiteral("400 native prints remaining on 6x4 media")},
       {},
       15},
      {"empty without a message", {}, {QStringLiteral("media-empty-error")}, 0},
      {"other reasons only", {}, {QStringLiteral("media-needed"), QStringLiteral("cover-open")}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mediaCountFromMarkers(c.messages, c.reasons), c.expected) << c.what;
  }
}

// GetMediaRemaining over a virtual printer whose driver names a Mitsubishi model.
class GetMediaRemainingTest : public MediaLibraryTest {
protected:
  // The file is closed before the backend gets its name, so the buffered text is on disk by then.
  // Booth's 30 differs from the fake's 120, which lets a result show its source. The second
  // printer has no count of its own, and its driver name fails the library's case-sensitive test.
  void SetUp() override {
    MediaLibraryTest::SetUp();
    ASSERT_TRUE(home.isValid());
    QFile ini(home.filePath(QStringLiteral("virtual-printers.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Printer1]\nName=Booth\nDriver=MITSUBISHI CP70D\nMediaRemaining=30\n"
              "[Printer2]\nName=Mixed case\nDriver=Mitsubishi CP70D\n");
    ini.close();
    backend = std::make_unique<VirtualPrinterBackend>(ini.fileName());
  }
  QTemporaryDir home;
  std::unique_ptr<VirtualPrinterBackend> backend;
};

TEST_F(GetMediaRemainingTest, LibraryAnswersFirstThenTheSpoolersCount) {
  connect({{31, 120, 0}});
  EXPECT_EQ(GetMediaRemaining(*backend, library.get(), QStringLiteral("Booth")), 120);
  EXPECT_EQ(GetMediaRemaining(*backend, nullptr, QStringLiteral("Booth")), 30) << "no library";
  // Another model replaces the CP70D, so the library has no answer and Booth falls back to 30. The
  // last two queries find no figure in either source: one printer has none set, the other name
  // does not exist.
  connect({{45, 120, 0}});
  EXPECT_EQ(GetMediaRemaining(*backend, library.get(), QStringLiteral("Booth")), 30) << "no matching printer";
  EXPECT_EQ(GetMediaRemaining(*backend, library.get(), QStringLiteral("Mixed case")), -1);
  EXPECT_EQ(GetMediaRemaining(*backend, library.get(), QStringLiteral("Nowhere")), -1);
}

} // namespace
