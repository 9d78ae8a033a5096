/*
 * Keeps one day's offline work (file transfers, print records, upload records, account and FTP
 * data) as an XML tree in m_root and writes it to data files. The adders change the tree and mark
 * it with m_unsaved; saveLocked writes it out, and a successful write to dataFile() clears the
 * mark. Load replaces the tree with a file's content and derives the task and record lists that
 * the loaded... getters return. m_lock guards all of this state, so helpers such as list,
 * appendRecord, readLists and saveLocked expect their caller to hold it.
 */
#include "TOfflineData.h"

#include "AtomicFile.h"
#include "OfflineScramble.h"
#include "PhotoRecord.h"
#include "ProgramFolder.h"
#include "RecordFields.h"
#include "StoreFolderPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// These names are the file format: Load matches them literally, so changing one would hide the
// items in files already written.
const QString kSoftInfo = QStringLiteral("SoftInfo");
const QString kFtpInfo = QStringLiteral("FTPInfo");
const QString kFileTransInfo = QStringLiteral("FileTransInfo");
const QString kFilePrintRecord = QStringLiteral("FilePrintRecord");
const QString kUploadFileRecord = QStringLiteral("UploadFileRecord");
const QString kItem = QStringLiteral("Item");

// A forged data.xml must not make the program read gigabytes; a real day is a few megabytes.
constexpr qint64 kMaxDataFileBytes = 256LL * 1024 * 1024;

QString withSlash(QString folder) {
  // An empty folder stays empty; a slash added to it would turn "not set" into the file system's
  // root.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) {
    folder += u'/';
  }
  return folder;
}

// All five parts exist from the start. Load relies on it: it walks the parts of an empty document
// and fills each from the file.
XmlElement emptyDocument() {
  XmlElement root;
  root.name = QStringLiteral("OfflineData");
  for (const QString& name : {kSoftInfo, kFtpInfo, kFileTransInfo, kFilePrintRecord, kUploadFileRecord}) {
    root.addChild(name);
  }
  return root;
}

bool validAttributeName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
  return pattern.match(name).hasMatch();
}

// The counterpart of appendRecord: attributes come back in stored order, such as "a=1&b=2". A
// field that was added without '=' returns with one, so "c" becomes "c=".
QString recordText(const XmlElement& item) {
  QStringList fields;
  for (const auto& [name, value] : item.attributes) {
    fields.append(name + u'=' + value);
  }
  return fields.join(u'&');
}

int numberOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // Missing, malformed or out-of-range numbers give the fallback: " 80 " yields 80, while "" and
  // "8x" yield the fallback.
  return ok ? value : fallback;
}

// "d\e\1.jpg" gives "d/e", without a closing slash; a bare "1.jpg" gives an empty text.
QString folderPart(const QString& relative) {
  QString path = relative;
  path.replace(u'\\', u'/');
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash);
}

// The frame's path relative to the store: it lies beside the photo.
QString besidePhoto(const QString& localFile, const QString& frame) {
  // No frame must stay an empty text; joined with the folder it would look like a frame path.
  if (frame.isEmpty()) {
    return {};
  }
  // Photo "d/1.jpg" with frame "f.png" gives "d/f.png".
  const QString folder = folderPart(localFile);
  return folder.isEmpty() ? frame : folder + u'/' + frame;
}

QString defaultToolFile(const QString& programFolder) {
  const QString beside = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(TOfflineData::kToolName);
  if (QCoreApplication::instance() != nullptr && QFileInfo(beside).isFile()) {
    return beside;
  }
  // Returned without a check that it exists; if it does not, the copy in saveLocked simply fails
  // and the data file is still written.
  return programFolder + QLatin1String(TOfflineData::kToolName);
}

} // namespace

TOfflineData::TOfflineData(const TFtpInfo& ftp, const QString& passwordDigest, const QString& mid, Options options)
    : m_options(std::move(options)), m_root(emptyDocument()) {
  // The program folder is settled first because the default tool file and the default store folder
  // are both built from it.
  if (m_options.programFolder.isEmpty()) {
    m_options.programFolder = ProgramFolder();
  }
  m_options.programFolder = withSlash(m_options.programFolder);
  if (!m_options.day.isValid()) {
    m_options.day = QDate::currentDate();
  }
  if (m_options.toolFile.isEmpty()) {
    m_options.toolFile = defaultToolFile(m_options.programFolder);
  }
  // log() calls addLog without testing it, so it must be filled by the end of construction.
  if (!m_options.addLog) {
    m_options.addLog = [](const QString& action, const QString& detail, bool success) { AddLog(action, detail, success); };
  }
  m_folder = m_options.storeFolder.isEmpty()
                 ? m_options.programFolder + QStringLiteral("OfflineData/") + m_options.day.toString(QStringLiteral("yyyyMMdd"))
                 : m_options.storeFolder;
  // The closing slash is an invariant: copies are addressed as m_folder + relative path with
  // nothing in between.
  m_folder = withSlash(QDir::cleanPath(m_folder));

  XmlElement& soft = list(kSoftInfo);
  soft.setAttribute(QStringLiteral("mid"), mid);
  soft.setAttribute(QStringLiteral("pwd"), passwordDigest);
  XmlElement& server = list(kFtpInfo);
  // Host, user and password enter the tree scrambled and stay so in the file, while the port is
  // plain; ftp() reverses exactly these three.
  server.setAttribute(QStringLiteral("host"), ScrambleOfflineText(ftp.host));
  server.setAttribute(QStringLiteral("port"), QString::number(ftp.port));
  server.setAttribute(QStringLiteral("username"), ScrambleOfflineText(ftp.user));
  server.setAttribute(QStringLiteral("pwd"), ScrambleOfflineText(ftp.password));
}

// Finds a part by name and creates it when absent. The reference points into m_root.children, so
// it must not be kept across a change to the root's children or a Load.
XmlElement& TOfflineData::list(const QString& name) {
  for (XmlElement& child : m_root.children) {
    if (child.name == name) {
      return child;
    }
  }
  return m_root.addChild(name);
}

const XmlElement& TOfflineData::list(const QString& name) const {
  for (const XmlElement& child : m_root.children) {
    if (child.name == name) {
      return child;
    }
  }
  // A const lookup cannot create the part, so callers get a shared empty element: no children and
  // empty attributes.
  static const XmlElement none;
  return none;
}

void TOfflineData::log(const QString& action, bool success) const {
  m_options.addLog(action, success ? kLogSucceeded : kLogFailed, success);
}

// Reads a data file into the tree, replacing the lists held so far. When it returns false, the
// tree and the derived lists are as before. A file that breaks off midway is set aside as a copy,
// yet what could be parsed is used and the result is true.
bool TOfflineData::Load(const QString& path, bool readSoftInfo) {
  QFile file(path);
  const QFileInfo info(path);
  // The file type is tested before open(), since opening a FIFO could block, and the size before
  // readAll(), which takes the whole file into memory.
  if (!info.isFile() || info.size() > kMaxDataFileBytes || !file.open(QIODevice::ReadOnly)) {
    log(QStringLiteral("读取离线数据失败：") + path, false);
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  bool complete = false;
  QString error;
  const std::optional<XmlElement> parsed = Xml::parsePrefix(bytes, &complete, &error);
  const bool usable = parsed && parsed->name == QStringLiteral("OfflineData");
  if (!usable || !complete) {
    // Whatever is not read now would be lost by the next save: keep the file as it was.
    QString keep = path + QStringLiteral(".damaged");
    // An earlier damaged copy is not overwritten; the later one gets a time stamp in its name.
    if (QFileInfo::exists(keep)) {
      keep += u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    (void)AtomicFile::write(keep, bytes);
    log(QStringLiteral("离线数据文件损坏，已另存为：") + QFileInfo(keep).fileName() + QStringLiteral("；") + error, false);
  }
  if (!usable) {
    return false;
  }

  QMutexLocker locker(&m_lock);
  // The new tree is assembled from known parts only. Other elements of the file, other attributes
  // of the account and FTP parts, and list children not named Item are dropped and will be absent
  // after the next save to that file.
  XmlElement root = emptyDocument();
  auto fromFile = [&parsed](const QString& name) -> const XmlElement* {
    // The first element of a name wins; a second list of the same name is ignored.
    for (const XmlElement& child : parsed->children) {
      if (child.name == name) {
        return &child;
      }
    }
    return nullptr;
  };
  for (XmlElement& part : root.children) {
    if (part.name == kSoftInfo) {
      const XmlElement* stored = fromFile(kSoftInfo);
      const XmlElement& current = list(kSoftInfo);
      for (const QString& key : {QStringLiteral("mid"), QStringLiteral("pwd")}) {
        // The file's account is taken only when the caller asked for it and the part exists;
        // otherwise the account in memory survives the load.
        part.setAttribute(key, readSoftInfo && stored != nullptr ? stored->attribute(key) : current.attribute(key));
      }
    } else if (part.name == kFtpInfo) {
      const XmlElement* stored = fromFile(kFtpInfo);
      // Unlike the account, the FTP data of the file always wins when present. The values are
      // copied still scrambled.
      const XmlElement& source = stored != nullptr ? *stored : list(kFtpInfo);
      for (const QString& key : {QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("username"), QStringLiteral("pwd")}) {
        part.setAttribute(key, source.attribute(key));
      }
    } else if (const XmlElement* stored = fromFile(part.name)) {
      for (const XmlElement& item : stored->children) {
        if (item.name == kItem) {
          part.children.append(item);
        }
      }
    }
  }
  // Replaced only after the loop, because list() had to find the current account and FTP data in
  // the old tree.
  m_root = std::move(root);
  m_unsaved = false;
  readLists(readSoftInfo);
  return true;
}

// Derives tasks and record texts from the tree. They are a snapshot of the load: later additions,
// removals or a clearing save do not change them.
void TOfflineData::readLists(bool /*readSoftInfo*/) {
  m_tasks.clear();
  m_refused = 0;
  m_printRecords.clear();
  m_uploadRecords.clear();
  for (const XmlElement& item : list(kFileTransInfo).children) {
    const QString localFile = item.attribute(QStringLiteral("LocalFile"));
    const QString frame = item.attribute(QStringLiteral("Frame"));
    const QString frameRelative = besidePhoto(localFile, frame);
    QString reason;
    // Paths are resolved below m_folder, whichever file Load was given.
    const std::optional<QString> photo = ResolveInsideFolder(m_folder, localFile, &reason);
    const bool frameSafe = frameRelative.isEmpty() || ResolveInsideFolder(m_folder, frameRelative, &reason).has_value();
    // One bad path, photo or frame, refuses the whole item. It yields no task but remains in the
    // tree, so the next save writes it again.
    if (!photo || !frameSafe) {
      ++m_refused;
      log(QStringLiteral("拒绝离线上传文件：") + (photo ? frameRelative : localFile) + QStringLiteral("（") + reason +
              QStringLiteral("）"),
          false);
      continue;
    }
    UploadTask task;
    task.LocalFile = *photo;
    task.LocalPath = QFileInfo(*photo).path() + u'/';
    task.DestPath = item.attribute(QStringLiteral("DestPath"));
    task.DestFile = item.attribute(QStringLiteral("DestFile"));
    task.FileName = item.attribute(QStringLiteral("FileName"));
    // Absent or unreadable values become scale 100, no compression and ColorIndex -1; any compress
    // number other than 0 counts as 1.
    task.Scale = numberOr(item.attribute(QStringLiteral("scale")), 100);
    task.Compress = numberOr(item.attribute(QStringLiteral("compress")), 0) != 0 ? 1 : 0;
    // The frame stays relative to the store folder, whereas LocalFile above is a full path.
    task.Frame = frameRelative;
    task.ColorIndex = numberOr(item.attribute(QStringLiteral("ColorIndex")), -1);
    // A listed photo that does not exist yet passes the path check and gets size 0.
    task.Size = QFileInfo(*photo).size();
    m_tasks.append(task);
  }
  for (const XmlElement& item : list(kFilePrintRecord).children) {
    m_printRecords.append(recordText(item));
  }
  for (const XmlElement& item : list(kUploadFileRecord).children) {
    m_uploadRecords.append(recordText(item));
  }
}

// With program folder "/prog/", "/prog/d/1.jpg" gives "d/1.jpg". The folder's closing slash keeps
// "/prog2/1.jpg" from matching. The store repeats this relative path below its own folder.
std::optional<QString> TOfflineData::relativePhotoPath(const QString& localFile) const {
  const QString path = QDir::cleanPath(localFile);
  if (!path.startsWith(m_options.programFolder)) {
    return std::nullopt;
  }
  const QString relative = path.mid(m_options.programFolder.size());
  if (relative.isEmpty() || relative.split(u'/').contains(QStringLiteral(".."))) {
    return std::nullopt;
  }
  return relative;
}

// Copies photo and frame into the store, then lists the transfer. Copying happens before the lock
// is taken, so slow disk work does not hold up other threads. True means listed in memory: a
// failed save is not reported, but m_unsaved stays set for SaveIfChanged().
bool TOfflineData::AddFileTransfer(const UploadTask& task, bool copyTool, bool saveNow) {
  const std::optional<QString> relative = relativePhotoPath(task.LocalFile);
  if (!relative) {
    log(QStringLiteral("添加离线上传文件失败，照片不在程序目录下：") + task.FileName, false);
    return false;
  }
  const QString relativeFolder = folderPart(*relative);
  const QString photoCopy = m_folder + *relative;
  const QString frameName = task.Frame.isEmpty() ? QString() : QFileInfo(task.Frame).fileName();
  // mkpath must come first: LiesInsideFolder answers false while the store folder itself does not
  // exist. The check then catches a subfolder that is a link leading elsewhere.
  if (!QDir().mkpath(m_folder + relativeFolder) || !LiesInsideFolder(m_folder, photoCopy)) {
    log(QStringLiteral("添加离线上传文件失败，无法创建目录：") + relativeFolder, false);
    return false;
  }
  // A photo that vanished is listed anyway; one that exists must reach the store.
  if (QFileInfo(task.LocalFile).isFile() && !CopyStoreFile(task.LocalFile, photoCopy, true)) {
    log(QStringLiteral("添加离线上传文件失败，复制照片失败：") + task.FileName, false);
    return false;
  }
  if (!frameName.isEmpty()) {
    const QString frameCopy = m_folder + relativeFolder + u'/' + frameName;
    // The frame is optional: a failed copy does not fail the transfer, and a frame already in the
    // store is kept, as several photos may share it.
    if (LiesInsideFolder(m_folder, frameCopy)) {
      (void)CopyStoreFile(task.Frame, frameCopy, false);
    }
  }
  QMutexLocker locker(&m_lock);
  // A photo's transfer is listed once: the same transfer handed over again (the photo imported
  // again under its name after a crash, or its newer framing) takes the place of the first.
  QList<XmlElement>& items = list(kFileTransInfo).children;
  const auto same = std::find_if(items.begin(), items.end(), [&task](const XmlElement& listed) {
    return listed.attribute(QStringLiteral("FileName")) == task.FileName &&
           listed.attribute(QStringLiteral("DestFile")) == task.DestFile;
  });
  // A listed transfer is overwritten where it stands, so the list keeps its order and length.
  XmlElement& item = same != items.end() ? *same : list(kFileTransInfo).addChild(kItem);
  // All attributes are replaced together, so a transfer listed again goes back to pflag 0 until
  // RefreshFileTransfers sets it from the photo.
  item.attributes = {
      {QStringLiteral("LocalFile"), *relative},
      {QStringLiteral("Frame"), frameName},
      {QStringLiteral("DestPath"), task.DestPath},
      {QStringLiteral("DestFile"), task.DestFile},
      {QStringLiteral("FileName"), task.FileName},
      {QStringLiteral("scale"), QString::number(task.Scale)},
      {QStringLiteral("compress"), QString::number(task.Compress != 0 ? 1 : 0)},
      {QStringLiteral("pflag"), QStringLiteral("0")},
      {QStringLiteral("ColorIndex"), QString::number(task.ColorIndex)},
  };
  m_unsaved = true;
  if (saveNow) {
    (void)saveLocked(dataFile(), copyTool, false);
  }
  return true;
}

// Turns a record's fields into attributes of a new item. A field is split at its first '=', so
// "a=1=2" stores "1=2" under a, and a field without '=' gets an empty value.
XmlElement& TOfflineData::appendRecord(const QString& listName, const QString& record) {
  XmlElement& item = list(listName).addChild(kItem);
  for (const QString& field : RecordFieldList(record)) {
    const qsizetype equals = field.indexOf(u'=');
    const QString name = equals < 0 ? field : field.left(equals);
    if (!validAttributeName(name)) {
      continue; // an XML attribute cannot carry it; the record's other fields still go
    }
    item.attributes.append({name, equals < 0 ? QString() : field.mid(equals + 1)});
  }
  m_unsaved = true;
  return item;
}

// Print records are not compared with those already listed, since the same print may rightly occur
// twice; a caller that must avoid a repeat can ask HoldsPrintRecord first.
bool TOfflineData::AddPrintRecord(const QString& record, bool copyTool, bool saveNow) {
  QMutexLocker locker(&m_lock);
  appendRecord(kFilePrintRecord, record);
  if (saveNow) {
    (void)saveLocked(dataFile(), copyTool, false);
  }
  return true;
}

bool TOfflineData::AddUploadRecord(const QString& record, bool copyTool, bool saveNow) {
  QMutexLocker locker(&m_lock);
  appendUploadRecordOnce(record);
  if (saveNow) {
    (void)saveLocked(dataFile(), copyTool, false);
  }
  // True even when the save failed or was not asked for; addUploadRecord is the variant that
  // answers for the disk.
  return true;
}

// Appends and saves as one step under a single lock, and answers true only when the data file was
// written. A file in use counts as a failure just like a write error, and the append is undone.
bool TOfflineData::handOver(const std::function<bool()>& append, const QString& listName) {
  QMutexLocker locker(&m_lock);
  XmlElement& items = list(listName);
  const qsizetype before = items.children.size();
  // Remembered so that undoing the append also undoes its mark, without losing the mark of earlier
  // changes still waiting for a save.
  const bool wasUnsaved = m_unsaved;
  if (!append()) {
    return false;
  }
  if (saveLocked(dataFile(), true, false) == SaveResult::Written) {
    return true;
  }
  // Not on disk: the worker keeps the item and hands it over again, so it must not stay here.
  list(listName).children.resize(before);
  m_unsaved = wasUnsaved;
  return false;
}

bool TOfflineData::addPrintRecord(const QString& record) {
  return handOver(
      [&] {
        appendRecord(kFilePrintRecord, record);
        return true;
      },
      kFilePrintRecord);
}

bool TOfflineData::addUploadRecord(const QString& record) {
  return handOver(
      [&] {
        // A record already listed adds nothing, but the file is still saved and true returned, so
        // the worker can let go of it. Undoing then removes nothing either.
        appendUploadRecordOnce(record);
        return true;
      },
      kUploadFileRecord);
}

// Does for transfers what handOver does for records, but AddFileTransfer takes the lock itself, so
// other threads may add items between its return and the save.
bool TOfflineData::addFileTransfer(const UploadTask& task) {
  qsizetype before = 0;
  {
    QMutexLocker locker(&m_lock);
    before = list(kFileTransInfo).children.size();
  }
  if (!AddFileTransfer(task, true, false)) {
    return false;
  }
  QMutexLocker locker(&m_lock);
  if (saveLocked(dataFile(), true, false) == SaveResult::Written) {
    return true;
  }
  // Only the worker's own item goes; items others added meanwhile stay for the next save.
  QList<XmlElement>& items = list(kFileTransInfo).children;
  // Searches from the end down to the old length. A transfer that replaced an earlier entry lies
  // below that limit and stays listed, still marked unsaved.
  for (qsizetype i = items.size() - 1; i >= before; --i) {
    if (items[i].attribute(QStringLiteral("FileName")) == task.FileName &&
        items[i].attribute(QStringLiteral("DestFile")) == task.DestFile) {
      items.removeAt(i);
      break;
    }
  }
  return false;
}

// The path need not be the object's own data file; the same tree can be written elsewhere, for
// example to a removable drive.
TOfflineData::SaveResult TOfflineData::Save(const QString& path, bool copyTool, bool clear) {
  QMutexLocker locker(&m_lock);
  return saveLocked(path, copyTool, clear);
}

void TOfflineData::SaveIfChanged() {
  QMutexLocker locker(&m_lock);
  // Without changes there is no disk access. A failed save leaves the mark set, so the next call
  // tries again.
  if (m_unsaved) {
    (void)saveLocked(dataFile(), true, false);
  }
}

// Writes the tree to path, with m_lock held by the caller. Every early return comes before the
// lists are cleared, so InUse and Failed leave the items in memory.
TOfflineData::SaveResult TOfflineData::saveLocked(const QString& path, bool copyTool, bool clear) {
  // The in-use check is skipped for the data file while this object holds it itself.
  const bool ownFile = m_hold.has_value() && QFileInfo(path) == QFileInfo(dataFile());
  if (!ownFile && FileWriteLock::fileInUse(path)) {
    return SaveResult::InUse;
  }
  XmlElement& soft = list(kSoftInfo);
  // An incomplete account is filled in from the account callback just before writing; a value
  // already present is kept.
  if ((soft.attribute(QStringLiteral("mid")).isEmpty() || soft.attribute(QStringLiteral("pwd")).isEmpty()) &&
      m_options.account) {
    const auto [mid, pwd] = m_options.account();
    if (soft.attribute(QStringLiteral("mid")).isEmpty()) {
      soft.setAttribute(QStringLiteral("mid"), mid);
    }
    if (soft.attribute(QStringLiteral("pwd")).isEmpty()) {
      soft.setAttribute(QStringLiteral("pwd"), pwd);
    }
  }
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    return SaveResult::Failed;
  }
  if (copyTool) {
    const QString tool = folder + u'/' + QLatin1String(kToolName);
    // The tool is copied only when the folder has none, and a failure here does not affect the
    // save's result.
    if (!QFileInfo::exists(tool) && CopyStoreFile(m_options.toolFile, tool, false)) {
      // CopyStoreFile carries over only the bytes, so the permission to execute has to be set
      // separately.
      QFile::setPermissions(tool, QFile::permissions(m_options.toolFile));
    }
  }
  if (!Xml::writeFile(path, m_root, XmlEncoding::Utf8)) {
    return SaveResult::Failed;
  }
  if (ownFile) {
    m_hold.emplace(path); // the rename put a new file in place; hold that one now
  }
  // Only the object's own data file settles pending changes; a copy written elsewhere leaves them
  // marked.
  if (QFileInfo(path) == QFileInfo(dataFile())) {
    m_unsaved = false;
  }
  // Cleared after the write, so the file holds the items while memory starts over. Account and FTP
  // data stay.
  if (clear) {
    for (const QString& name : {kFileTransInfo, kFilePrintRecord, kUploadFileRecord}) {
      list(name).children.clear();
    }
  }
  return SaveResult::Written;
}

void TOfflineData::RefreshFileTransfers(const QList<PhotoRecord>& photos) {
  // One pass over each list: a day of thousands of photos and items is refreshed on every
  // state-writer run.
  QHash<QString, const PhotoRecord*> byName;
  byName.reserve(photos.size());
  for (const PhotoRecord& photo : photos) {
    // The map points into photos, which outlives it here. If two photos share a file name, the
    // later one wins.
    byName.insert(QFileInfo(photo.FileName).fileName(), &photo);
  }
  const QString pflag = QStringLiteral("pflag");
  const QString frame = QStringLiteral("Frame");
  const QString colorIndex = QStringLiteral("ColorIndex");
  // Taken after the map is built, to keep the locked part short.
  QMutexLocker locker(&m_lock);
  for (XmlElement& item : list(kFileTransInfo).children) {
    const PhotoRecord* photo = byName.value(item.attribute(QStringLiteral("FileName")));
    // Items whose photo is not in the list keep their stored values.
    if (photo == nullptr) {
      continue;
    }
    const auto refresh = [this, &item](const QString& name, const QString& value) {
      // Only a real difference sets m_unsaved; otherwise each refresh would make SaveIfChanged
      // rewrite the file.
      if (item.attribute(name) != value) {
        item.setAttribute(name, value);
        m_unsaved = true;
      }
    };
    refresh(pflag, photo->Printered ? QStringLiteral("1") : QStringLiteral("0"));
    refresh(frame, QFileInfo(photo->FrameName).fileName());
    refresh(colorIndex, QString::number(photo->ColorIndex));
  }
}

// Counts what the tree lists now, including refused items, so it can differ from the size of
// loadedTasks().
int TOfflineData::fileTransferCount() const {
  QMutexLocker locker(&m_lock);
  return static_cast<int>(list(kFileTransInfo).children.size());
}

int TOfflineData::printRecordCount() const {
  QMutexLocker locker(&m_lock);
  return static_cast<int>(list(kFilePrintRecord).children.size());
}

int TOfflineData::uploadRecordCount() const {
  QMutexLocker locker(&m_lock);
  return static_cast<int>(list(kUploadFileRecord).children.size());
}

TFtpInfo TOfflineData::ftp() const {
  QMutexLocker locker(&m_lock);
  const XmlElement& server = list(kFtpInfo);
  TFtpInfo info;
  info.host = UnscrambleOfflineText(server.attribute(QStringLiteral("host")));
  // A missing or unreadable port falls back to 21, the standard FTP port.
  info.port = numberOr(server.attribute(QStringLiteral("port")), 21);
  info.user = UnscrambleOfflineText(server.attribute(QStringLiteral("username")));
  info.password = UnscrambleOfflineText(server.attribute(QStringLiteral("pwd")));
  return info;
}

QString TOfflineData::mid() const {
  QMutexLocker locker(&m_lock);
  return list(kSoftInfo).attribute(QStringLiteral("mid"));
}

QString TOfflineData::pwd() const {
  QMutexLocker locker(&m_lock);
  return list(kSoftInfo).attribute(QStringLiteral("pwd"));
}

// Returns a copy, so the caller can go through it without the lock while another thread loads.
QList<UploadTask> TOfflineData::loadedTasks() const {
  QMutexLocker locker(&m_lock);
  return m_tasks;
}

int TOfflineData::refusedTaskCount() const {
  QMutexLocker locker(&m_lock);
  return m_refused;
}

QStringList TOfflineData::loadedPrintRecords() const {
  QMutexLocker locker(&m_lock);
  return m_printRecords;
}

// Compares the exact text, case included, unlike RemovePrintRecord, which ignores case.
bool TOfflineData::HoldsPrintRecord(const QString& record) const {
  QMutexLocker locker(&m_lock);
  return holdsRecordLocked(kFilePrintRecord, record);
}

void TOfflineData::appendUploadRecordOnce(const QString& record) {
  // One record per photo and state: the same record handed over again (the photo imported again
  // under its name after a crash) would reach the service twice.
  if (!holdsRecordLocked(kUploadFileRecord, record)) {
    appendRecord(kUploadFileRecord, record);
  }
}

bool TOfflineData::holdsRecordLocked(const QString& listName, const QString& record) const {
  const QList<XmlElement>& items = list(listName).children;
  // Field order matters: "a=1&b=2" does not match an item stored as "b=2&a=1".
  return std::any_of(items.cbegin(), items.cend(), [&record](const XmlElement& item) { return recordText(item) == record; });
}

QStringList TOfflineData::loadedUploadRecords() const {
  QMutexLocker locker(&m_lock);
  return m_uploadRecords;
}

namespace {

// Removes at most one item, so of several equal records the others stay. False means nothing
// matched.
template <class Matches>
bool removeFirst(QList<XmlElement>& items, Matches matches) {
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (matches(items[i])) {
      items.removeAt(i);
      return true;
    }
  }
  return false;
}

} // namespace

// Takes the transfer off the tree only; the copied photo stays in the store, and an explicit
// Save() is needed to bring the removal to the file.
bool TOfflineData::RemoveFileTransfer(const QString& fileName) {
  QMutexLocker locker(&m_lock);
  return removeFirst(list(kFileTransInfo).children, [&](const XmlElement& item) {
    return item.attribute(QStringLiteral("FileName")).compare(fileName, Qt::CaseInsensitive) == 0;
  });
}

bool TOfflineData::RemoveUploadRecord(const QString& fileNo) {
  QMutexLocker locker(&m_lock);
  return removeFirst(list(kUploadFileRecord).children, [&](const XmlElement& item) {
    return item.attribute(QStringLiteral("fileno")).compare(fileNo, Qt::CaseInsensitive) == 0;
  });
}

// A print record has no key of its own here, so its whole text identifies it, in the form
// loadedPrintRecords returns.
bool TOfflineData::RemovePrintRecord(const QString& record) {
  QMutexLocker locker(&m_lock);
  return removeFirst(list(kFilePrintRecord).children, [&](const XmlElement& item) {
    return recordText(item).compare(record, Qt::CaseInsensitive) == 0;
  });
}

QList<TOfflineData::ExportItem> TOfflineData::exportItems() const {
  QMutexLocker locker(&m_lock);
  QList<ExportItem> items;
  for (const XmlElement& item : list(kFileTransInfo).children) {
    const QString localFile = item.attribute(QStringLiteral("LocalFile"));
    const QString frame = item.attribute(QStringLiteral("Frame"));
    // Both paths are relative to the store folder, as stored; the second is empty when the photo
    // has no frame.
    items.append({localFile, besidePhoto(localFile, frame)});
  }
  return items;
}

void TOfflineData::holdFile() {
  QMutexLocker locker(&m_lock);
  // Holding again replaces the earlier hold. From here on saveLocked treats the data file as its
  // own and renews the hold after each write.
  m_hold.emplace(dataFile());
}

void TOfflineData::releaseFile() {
  QMutexLocker locker(&m_lock);
  // After this, saves to the data file go through the in-use check again.
  m_hold.reset();
}
