/*
 * Exercises the offline store, which gathers print records, upload records and photo transfers in
 * a day folder with a data.xml, copies the photos beside it and can later be loaded, refreshed or
 * exported. Many tests write through one TOfflineData and read through a second one built with
 * empty account values, so what the second one returns comes from the file. The fixture gives each
 * test a temporary program folder and a fixed day. The path test writes its data.xml by hand, so
 * that chosen paths reach Load exactly as given.
 */
#include "TestFiles.h"
#include "ServicePaperSizeKey.h"
#include "FileWriteLock.h"
#include "OfflineExport.h"
#include "OfflineScramble.h"
#include "RecordingMessageTarget.h"
#include "StoreUploadTask.h"
#include "StoreFolderPaths.h"
#include "TOfflineData.h"
#include "PhotoRecord.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Loaded records are compared with this exact text. The order of the fields, the empty values, the
// blanks and the percent-encoded name must therefore all survive the way through the XML
// attributes.
const QString kRecord = QStringLiteral("mid=demo&count=1&paperleft=9&") + kServicePaperSizeKey +
                        QStringLiteral("=4 x 6&fee=10&pmodal=P 1&fileno=0001"
                                       "&printtime=2024-06-01 10:00:00&picmaker=%E5%BC%A0&operator=&extfee=0&extitem=&type=0");

class OfflineDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The closing slash matters, because the tests build their paths by plain concatenation.
    m_program = m_dir.path() + u'/';
    m_ftp.host = QStringLiteral("ftp.example.test");
    m_ftp.user = QStringLiteral("svdot");
    m_ftp.password = QStringLiteral("Qk472&!38Mb");
    m_ftp.port = 2121;
  }

  TOfflineData::Options options() {
    TOfflineData::Options o;
    o.programFolder = m_program;
    // A fixed day makes the store folder OfflineData/20240601/ whenever the tests run.
    o.day = QDate(2024, 6, 1);
    o.toolFile = m_program + QStringLiteral("Kestrum");
    // The callback writes into the fixture, so a store must not outlive it. Only the action is
    // kept, which is enough to count the entries.
    o.addLog = [this](const QString& action, const QString&, bool) { m_log.append(action); };
    return o;
  }

  std::unique_ptr<TOfflineData> store() {
    return std::make_unique<TOfflineData>(m_ftp, QStringLiteral("ABCDEF"), QStringLiteral("demo"), options());
  }

  // Writes the photo to disk and describes it as a task. The folder lies below Photo/ in the
  // program folder, and that part of the path appears again inside the store. Compress and
  // ColorIndex get values that later checks look for.
  UploadTask photoTask(const QString& name, const QByteArray& bytes, const QString& frame = {}) {
    const QString folder = m_program + QStringLiteral("Photo/demo20240601001/");
    EXPECT_TRUE(WriteTestFile(folder + name, bytes));
    UploadTask task = StoreUploadTask(folder, name);
    task.Frame = frame;
    task.Compress = 1;
    task.ColorIndex = 2;
    return task;
  }

  QTemporaryDir m_dir;
  QString m_program;
  TFtpInfo m_ftp;
  QStringList m_log;
};

TEST_F(OfflineDataTest, RecordsKeepTheirFieldsInOrderAndIdenticalOnesStayTwoItems) {
  auto data = store();
  EXPECT_EQ(data->storeFolder(), m_program + QStringLiteral("OfflineData/20240601/"));
  ASSERT_TRUE(data->addPrintRecord(kRecord));
  ASSERT_TRUE(data->addPrintRecord(kRecord));
  ASSERT_TRUE(data->AddUploadRecord(QStringLiteral("fileurl=uploads/a/0001.jpg&fileno=0001&pflag=0&maxindex=1&lastdir=1&mid=demo"),
                                    true, true));

  const auto root = Xml::readFile(data->dataFile());
  ASSERT_TRUE(root);
  ASSERT_EQ(root->children.size(), 5);
  QStringList order;
  for (const XmlElement& child : root->children) {
    order.append(child.name);
  }
  // The order of the sections matters to these tests, which reach them by position: 1 is FTPInfo,
  // 2 is FileTransInfo and 3 is FilePrintRecord.
  EXPECT_EQ(order, (QStringList{QStringLiteral("SoftInfo"), QStringLiteral("FTPInfo"), QStringLiteral("FileTransInfo"),
                                QStringLiteral("FilePrintRecord"), QStringLiteral("UploadFileRecord")}));
  const XmlElement& prints = root->children[3];
  ASSERT_EQ(prints.children.size(), 2);
  // The two records are equal in every attribute and still stay two items; nothing but their
  // number tells that there were two sales.
  EXPECT_EQ(prints.children[0].attributes, prints.children[1].attributes);
  EXPECT_EQ(prints.children[0].attributes.first().first, QStringLiteral("mid"));
  EXPECT_EQ(prints.children[0].attribute(QStringLiteral("picmaker")), QStringLiteral("%E5%BC%A0"));
  EXPECT_EQ(prints.children[0].attribute(QString(kServicePaperSizeKey)), QStringLiteral("4 x 6"));

  // The FTP credentials are not readable in the file, and come back unchanged.
  const QByteArray bytes = ReadTestFile(data->dataFile());
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>") || bytes.contains("encoding=\"utf-8\""));
  EXPECT_FALSE(bytes.contains("Qk472")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("ftp.example.test"));
  // Unlike the host and the password, the port is written as readable text.
  EXPECT_EQ(root->children[1].attribute(QStringLiteral("port")), QStringLiteral("2121"));

  // This store starts with no credentials, so the values compared below were read and unscrambled
  // from the file.
  TOfflineData loaded(TFtpInfo{}, {}, {}, options());
  ASSERT_TRUE(loaded.Load(data->dataFile(), true));
  EXPECT_EQ(loaded.loadedPrintRecords(), (QStringList{kRecord, kRecord}));
  EXPECT_EQ(loaded.loadedUploadRecords().size(), 1);
  EXPECT_EQ(loaded.ftp().host, m_ftp.host);
  EXPECT_EQ(loaded.ftp().user, m_ftp.user);
  EXPECT_EQ(loaded.ftp().password, m_ftp.password);
  EXPECT_EQ(loaded.ftp().port, 2121);
  EXPECT_EQ(loaded.mid(), QStringLiteral("demo"));
  EXPECT_EQ(loaded.pwd(), QStringLiteral("ABCDEF"));
}

TEST_F(OfflineDataTest, ScramblingRoundTripsAnyTextAndRefusesGarbage) {
  for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("12345678901"), QStringLiteral("密码&=<>\"")}) {
    const QString scrambled = ScrambleOfflineText(text);
    // Scrambled text holds no lower-case letters, so converting it to upper case changes nothing.
    EXPECT_EQ(scrambled, scrambled.toUpper());
    EXPECT_EQ(UnscrambleOfflineText(scrambled), text);
  }
  // Text that cannot be unscrambled gives an empty string and no error. A caller that tests only
  // for emptiness cannot tell it from a scrambled empty text.
  EXPECT_TRUE(UnscrambleOfflineText(QStringLiteral("ABC")).isEmpty());
  EXPECT_TRUE(UnscrambleOfflineText(QStringLiteral("ZZ")).isEmpty());
}

TEST_F(OfflineDataTest, APhotoCopyIsReplacedAFrameCopyKeptAndPathsAreRelative) {
  ASSERT_TRUE(WriteTestFile(m_program + QStringLiteral("Frames/gold.png"), "new frame"));
  const UploadTask task = photoTask(QStringLiteral("0001.jpg"), "new photo", m_program + QStringLiteral("Frames/gold.png"));
  auto data = store();
  const QString copies = data->storeFolder() + QStringLiteral("Photo/demo20240601001/");
  // Both copies exist beforehand with old content, so the checks below can tell a replaced file
  // from a kept one.
  ASSERT_TRUE(WriteTestFile(copies + QStringLiteral("0001.jpg"), "old photo"));
  ASSERT_TRUE(WriteTestFile(copies + QStringLiteral("gold.png"), "old frame"));
  ASSERT_TRUE(WriteTestFile(m_program + QStringLiteral("Kestrum"), "tool"));

  ASSERT_TRUE(data->addFileTransfer(task));
  EXPECT_EQ(ReadTestFile(copies + QStringLiteral("0001.jpg")), "new photo");
  EXPECT_EQ(ReadTestFile(copies + QStringLiteral("gold.png")), "old frame");
  EXPECT_EQ(ReadTestFile(data->storeFolder() + QStringLiteral("Kestrum")), "tool");

  const auto root = Xml::readFile(data->dataFile());
  ASSERT_TRUE(root);
  // value(0) returns a copy, or an empty element when the list has none, and the const reference
  // keeps that copy alive for the checks that follow.
  const XmlElement& item = root->children[2].children.value(0);
  QStringList names;
  for (const auto& attribute : item.attributes) {
    names.append(attribute.first);
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("LocalFile"), QStringLiteral("Frame"), QStringLiteral("DestPath"),
                                QStringLiteral("DestFile"), QStringLiteral("FileName"), QStringLiteral("scale"),
                                QStringLiteral("compress"), QStringLiteral("pflag"), QStringLiteral("ColorIndex")}));
  // The photo is stored relative to the store folder and the frame as a bare file name, so no path
  // of this station ends up in the file.
  EXPECT_EQ(item.attribute(QStringLiteral("LocalFile")), QStringLiteral("Photo/demo20240601001/0001.jpg"));
  EXPECT_EQ(item.attribute(QStringLiteral("Frame")), QStringLiteral("gold.png"));
  EXPECT_EQ(item.attribute(QStringLiteral("ColorIndex")), QStringLiteral("2"));

  // The folder can move as a whole: loaded elsewhere, the photo is found below the new place.
  const QString moved = m_program + QStringLiteral("drive/Ortivo/20240601");
  // A rename does not create missing parent folders, so they have to exist first.
  QDir().mkpath(m_program + QStringLiteral("drive/Ortivo"));
  // From here on data still names the old folder, so only the second store may work with the
  // files.
  ASSERT_TRUE(QDir().rename(data->storeFolder(), moved));
  TOfflineData::Options elsewhere = options();
  elsewhere.storeFolder = moved;
  TOfflineData tool(TFtpInfo{}, {}, {}, elsewhere);
  ASSERT_TRUE(tool.Load(moved + QStringLiteral("/data.xml"), true));
  ASSERT_EQ(tool.loadedTasks().size(), 1);
  const UploadTask back = tool.loadedTasks().first();
  // On loading the photo path becomes absolute below the new folder, while the frame comes back
  // relative to the store folder, with the photo's own folder put in front of its name.
  EXPECT_EQ(back.LocalFile, moved + QStringLiteral("/Photo/demo20240601001/0001.jpg"));
  EXPECT_EQ(back.Frame, QStringLiteral("Photo/demo20240601001/gold.png"));
  EXPECT_EQ(back.Scale, 50);
  EXPECT_EQ(back.Compress, 1);
  EXPECT_EQ(back.Process, 0);
  EXPECT_EQ(back.DestFile, task.DestFile);
}

TEST_F(OfflineDataTest, WhileTheToolHoldsTheFileTheStationSkipsItsSaveAndTheNextSaveWritesEverything) {
  auto data = store();
  ASSERT_TRUE(data->AddPrintRecord(kRecord, true, true));
  const QByteArray before = ReadTestFile(data->dataFile());
  {
    // The lock is held until the end of this block. Everything inside sees a file in use, and the
    // save after the block can reach the disk.
    FileWriteLock tool(data->dataFile());
    ASSERT_TRUE(tool.isHeld());
    // This form accepts the record in memory and returns true although the save was skipped. The
    // record stays pending and is written later.
    EXPECT_TRUE(data->AddPrintRecord(kRecord + QStringLiteral("2"), true, true));
    EXPECT_EQ(data->Save(data->dataFile(), true, false), TOfflineData::SaveResult::InUse);
    // A worker's hand-over is not taken while it cannot reach the disk.
    EXPECT_FALSE(data->addPrintRecord(kRecord + QStringLiteral("3")));
    EXPECT_EQ(ReadTestFile(data->dataFile()), before);
  }
  // The skipped save left the store marked as changed, so this call writes the record ending in
  // "2" as well. The one ending in "3" was refused and must not turn up.
  data->SaveIfChanged();
  TOfflineData loaded(TFtpInfo{}, {}, {}, options());
  ASSERT_TRUE(loaded.Load(data->dataFile(), false));
  EXPECT_EQ(loaded.loadedPrintRecords(), (QStringList{kRecord, kRecord + QStringLiteral("2")}));
  // Added since the load or loaded, the store knows a record it holds (and not one it refused).
  EXPECT_TRUE(loaded.HoldsPrintRecord(kRecord + QStringLiteral("2")));
  EXPECT_TRUE(data->HoldsPrintRecord(kRecord + QStringLiteral("2")));
  EXPECT_FALSE(data->HoldsPrintRecord(kRecord + QStringLiteral("3")));
}

// A photo imported again under its name after a crash hands its upload record and transfer
// over a second time: the store keeps one of each (a second record would reach the service
// twice), while two identical print records stay two sales.
TEST_F(OfflineDataTest, APhotosUploadRecordAndTransferAreListedOnce) {
  auto data = store();
  // The first two hand-overs carry the same text and become one record. The third differs only in
  // pflag, 1 instead of 0, and counts as a record of its own, which makes two.
  const QString record = QStringLiteral("fileurl=uploads/a/0001.jpg&fileno=0001&pflag=0&mid=demo");
  ASSERT_TRUE(data->AddUploadRecord(record, false, true));
  ASSERT_TRUE(data->addUploadRecord(record));
  ASSERT_TRUE(data->addUploadRecord(QStringLiteral("fileurl=uploads/a/0001.jpg&fileno=0001&pflag=1&mid=demo")));
  UploadTask task = photoTask(QStringLiteral("0001.jpg"), "photo");
  ASSERT_TRUE(data->addFileTransfer(task));
  // The same photo handed over again takes the place of its first item, so the later colour 3 is
  // the one that loads, and 0002.jpg brings the list to two.
  task.ColorIndex = 3; // framed anew before it was sent
  ASSERT_TRUE(data->addFileTransfer(task));
  ASSERT_TRUE(data->addFileTransfer(photoTask(QStringLiteral("0002.jpg"), "other")));

  TOfflineData loaded(TFtpInfo{}, {}, {}, options());
  ASSERT_TRUE(loaded.Load(data->dataFile(), false));
  EXPECT_EQ(loaded.loadedUploadRecords().size(), 2);
  ASSERT_EQ(loaded.loadedTasks().size(), 2);
  EXPECT_EQ(loaded.loadedTasks().first().ColorIndex, 3);
}

// The state writer refreshes the photos' items on every run: the items of listed photos take
// their printed flag, frame and colour, others stay; an unchanged store is not written again.
TEST_F(OfflineDataTest, TheStateWritersRefreshWritesOnlyWhatChanged) {
  auto data = store();
  ASSERT_TRUE(data->addFileTransfer(photoTask(QStringLiteral("0001.jpg"), "a")));
  ASSERT_TRUE(data->addFileTransfer(photoTask(QStringLiteral("0002.jpg"), "b")));
  // Of the two stored photos only 0001.jpg is refreshed here: printed flag, frame and colour all
  // differ from what photoTask stored, and -1 replaces the colour 2.
  PhotoRecord printed;
  printed.FileName = m_program + QStringLiteral("Photo/demo20240601001/0001.jpg");
  printed.Printered = true;
  printed.FrameName = m_program + QStringLiteral("Frames/sea.png");
  printed.ColorIndex = -1;
  // The store has no item for this photo, and the refresh must not add one.
  PhotoRecord unlisted;
  unlisted.FileName = m_program + QStringLiteral("Photo/demo20240601001/0009.jpg");

  data->RefreshFileTransfers({printed, unlisted});
  data->SaveIfChanged();
  const auto root = Xml::readFile(data->dataFile());
  ASSERT_TRUE(root);
  const XmlElement& first = root->children[2].children.value(0);
  EXPECT_EQ(first.attribute(QStringLiteral("pflag")), QStringLiteral("1"));
  EXPECT_EQ(first.attribute(QStringLiteral("Frame")), QStringLiteral("sea.png"));
  EXPECT_EQ(first.attribute(QStringLiteral("ColorIndex")), QStringLiteral("-1"));
  const XmlElement& second = root->children[2].children.value(1);
  EXPECT_EQ(second.attribute(QStringLiteral("pflag")), QStringLiteral("0"));
  EXPECT_EQ(second.attribute(QStringLiteral("ColorIndex")), QStringLiteral("2"));

  // The removed file serves as a detector. The second refresh brings the same values, so nothing
  // counts as changed and SaveIfChanged must not create the file again.
  QFile::remove(data->dataFile());
  data->RefreshFileTransfers({printed, unlisted});
  data->SaveIfChanged();
  EXPECT_FALSE(QFile::exists(data->dataFile())) << "written again though nothing changed";
}

TEST_F(OfflineDataTest, EmptyAccountValuesAreFilledAtTheNextSave) {
  TOfflineData::Options o = options();
  // The constructor below gets an empty account, so the store has to ask this callback for the
  // number and the digest.
  o.account = [] { return std::pair{QStringLiteral("m9"), QStringLiteral("DIGEST")}; };
  TOfflineData data(m_ftp, {}, {}, o);
  ASSERT_TRUE(data.AddPrintRecord(kRecord, false, true));
  // The filled values are visible in the store itself right after the record was added, without
  // loading the file again.
  EXPECT_EQ(data.mid(), QStringLiteral("m9"));
  EXPECT_EQ(data.pwd(), QStringLiteral("DIGEST"));
  EXPECT_FALSE(QFile::exists(data.storeFolder() + QStringLiteral("Kestrum")));
}

// One pair of paths as it stands in a data.xml, and whether Load has to take it. The name becomes
// part of the test's name, so it may hold only letters, digits and underscores.
struct HostileCase {
  const char* name;
  QString localFile;
  QString frame;
  bool accepted;
};
// GoogleTest finds this function through the type's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// The fixture is not parameterized itself; the second base adds GetParam without changing the
// tests that use the fixture directly.
class OfflineDataPathTest : public OfflineDataTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(OfflineDataPathTest, OnlyPathsInsideTheStoreFolderAreLoaded) {
  // One real photo lies inside the store and secret.jpg just outside it. Two links lead out, one
  // to that file and one to the program folder. The FIFO lies inside but is no regular file, and
  // opening one for reading can block until a writer appears.
  const QString folder = m_program + QStringLiteral("store/");
  ASSERT_TRUE(WriteTestFile(folder + QStringLiteral("Photo/a/1.jpg"), "photo"));
  ASSERT_TRUE(WriteTestFile(m_program + QStringLiteral("secret.jpg"), "secret"));
  QFile::link(m_program + QStringLiteral("secret.jpg"), folder + QStringLiteral("Photo/a/link.jpg"));
  QFile::link(m_program, folder + QStringLiteral("Photo/out"));
  ::mkfifo(QFile::encodeName(folder + QStringLiteral("Photo/a/fifo.jpg")).constData(), 0600);

  XmlElement root;
  root.name = QStringLiteral("OfflineData");
  root.addChild(QStringLiteral("SoftInfo"));
  root.addChild(QStringLiteral("FTPInfo"));
  XmlElement& item = root.addChild(QStringLiteral("FileTransInfo")).addChild(QStringLiteral("Item"));
  item.setAttribute(QStringLiteral("LocalFile"), GetParam().localFile);
  item.setAttribute(QStringLiteral("Frame"), GetParam().frame);
  item.setAttribute(QStringLiteral("FileName"), QStringLiteral("1.jpg"));
  // The scale is no number on purpose; an item that is accepted falls back to 100.
  item.setAttribute(QStringLiteral("scale"), QStringLiteral("x"));
  ASSERT_TRUE(Xml::writeFile(folder + QStringLiteral("data.xml"), root, XmlEncoding::Utf8));

  TOfflineData::Options o = options();
  o.storeFolder = folder;
  TOfflineData data(TFtpInfo{}, {}, {}, o);
  ASSERT_TRUE(data.Load(folder + QStringLiteral("data.xml"), true));
  // There is exactly one item, so it shows up either as a loaded task or in the count of refused
  // ones, never in both.
  EXPECT_EQ(data.loadedTasks().size(), GetParam().accepted ? 1 : 0);
  EXPECT_EQ(data.refusedTaskCount(), GetParam().accepted ? 0 : 1);
  if (GetParam().accepted) {
    EXPECT_EQ(data.loadedTasks().first().Scale, 100); // not a number
    // The folder ends in a slash, so a neighbouring folder whose name merely begins the same way
    // would not match.
    EXPECT_TRUE(data.loadedTasks().first().LocalFile.startsWith(folder));
  } else {
    EXPECT_EQ(m_log.size(), 1);
  }
}

// The paths with dots lead to a file that exists: from store/, Photo/../../secret.jpg is
// secret.jpg in the program folder, so the refusal cannot come from a missing file. A photo that
// is missing inside the store is accepted. A frame that leads outside refuses the whole item
// although its photo is fine.
INSTANTIATE_TEST_SUITE_P(
    Paths, OfflineDataPathTest,
    ::testing::Values(HostileCase{"relative", QStringLiteral("Photo/a/1.jpg"), {}, true},
                      HostileCase{"backslashes", QStringLiteral("Photo\\a\\1.jpg"), QStringLiteral("f.png"), true},
                      HostileCase{"missing_file_is_for_the_transfer_to_drop", QStringLiteral("Photo/a/2.jpg"), {}, true},
                      HostileCase{"absolute", QStringLiteral("/etc/passwd"), {}, false},
                      HostileCase{"drive_letter", QStringLiteral("C:\\photo.jpg"), {}, false},
                      HostileCase{"dot_dot", QStringLiteral("Photo/../../secret.jpg"), {}, false},
                      HostileCase{"symlink_file_out", QStringLiteral("Photo/a/link.jpg"), {}, false},
                      HostileCase{"symlink_folder_out", QStringLiteral("Photo/out/secret.jpg"), {}, false},
                      HostileCase{"fifo", QStringLiteral("Photo/a/fifo.jpg"), {}, false},
                      HostileCase{"empty", QString(), {}, false},
                      HostileCase{"frame_dot_dot", QStringLiteral("Photo/a/1.jpg"), QStringLiteral("../../../secret.jpg"), false}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(OfflineDataTest, ABrokenFileKeepsWhatWasReadAndIsKeptAsItWas) {
  auto data = store();
  ASSERT_TRUE(data->addPrintRecord(kRecord));
  ASSERT_TRUE(data->addPrintRecord(kRecord + QStringLiteral("2")));
  QByteArray bytes = ReadTestFile(data->dataFile());
  // Keeps the file up to ten bytes past the start of the last item. With 900 bytes and the item at
  // 700, 190 are cut and 710 remain, so the first record is whole and the second breaks off inside
  // its element.
  bytes.chop(bytes.size() - bytes.lastIndexOf("<Item") - 10);
  ASSERT_TRUE(WriteTestFile(data->dataFile(), bytes));

  TOfflineData again(m_ftp, {}, {}, options());
  // A cut file still counts as loaded: the records before the break are used, and the file's bytes
  // are kept under the name ending in .damaged.
  ASSERT_TRUE(again.Load(again.dataFile(), false));
  EXPECT_EQ(again.loadedPrintRecords(), QStringList{kRecord});
  EXPECT_EQ(ReadTestFile(again.dataFile() + QStringLiteral(".damaged")), bytes);

  ASSERT_TRUE(WriteTestFile(again.dataFile(), "\xff\xfe not xml at all"));
  TOfflineData garbage(m_ftp, {}, {}, options());
  // With no readable XML at all Load returns false and takes over no account value.
  EXPECT_FALSE(garbage.Load(garbage.dataFile(), true));
  EXPECT_TRUE(garbage.mid().isEmpty());
}

TEST_F(OfflineDataTest, TheExportCopiesEveryItemThenDataXmlThenTheToolInItemsPlusTwoSteps) {
  ASSERT_TRUE(WriteTestFile(m_program + QStringLiteral("Kestrum"), "tool"));
  ASSERT_TRUE(WriteTestFile(m_program + QStringLiteral("Frames/f.png"), "frame"));
  auto data = store();
  ASSERT_TRUE(data->addFileTransfer(photoTask(QStringLiteral("0001.jpg"), "one", m_program + QStringLiteral("Frames/f.png"))));
  ASSERT_TRUE(data->addFileTransfer(photoTask(QStringLiteral("0002.jpg"), "two")));
  // The item stays listed while its copy is gone, so the export has to get past a file it cannot
  // copy.
  QFile::remove(data->storeFolder() + QStringLiteral("Photo/demo20240601001/0002.jpg")); // a copy that went missing

  RecordingMessageTarget target;
  const QString drive = m_program + QStringLiteral("usb/Ortivo/20240601");
  // The target folder does not exist yet. The call returns after its last message, so messages and
  // files can be checked straight away.
  RunOfflineExport({data->storeFolder(), drive, data->exportItems()}, &target);

  const auto messages = target.entriesOf(WindowMessage::WM_OFFLINE_COPY);
  // Two items, data.xml and the tool make four numbered steps, and a closing message follows. The
  // item with the missing photo still uses up its step, so the numbers run from 1 to 4 without a
  // gap.
  ASSERT_EQ(messages.size(), 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(messages[i].wParam, 0);
    EXPECT_EQ(messages[i].number, i + 1);
  }
  // The closing message differs from the steps by its wParam of 1 and carries the folder that was
  // written to.
  EXPECT_EQ(messages[4].wParam, 1);
  EXPECT_EQ(messages[4].text, drive);
  EXPECT_EQ(ReadTestFile(drive + QStringLiteral("/Photo/demo20240601001/0001.jpg")), "one");
  // The frame travels with its photo and has no step of its own.
  EXPECT_EQ(ReadTestFile(drive + QStringLiteral("/Photo/demo20240601001/f.png")), "frame");
  EXPECT_EQ(ReadTestFile(drive + QStringLiteral("/data.xml")), ReadTestFile(data->dataFile()));
  EXPECT_EQ(ReadTestFile(drive + QStringLiteral("/Kestrum")), "tool");
}

} // namespace
