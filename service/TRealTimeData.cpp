/*
 * Keeps a recovery journal of photos, transfers, print jobs and records as one in-memory XML
 * document, mirrored to the file at m_path. Changes are made under m_lock; save() then serializes
 * the document under that lock and writes it under m_saveLock, so disk work doesn't hold up other
 * threads' changes. load() reads an earlier journal into m_root and keeps a second copy in
 * m_atLoad, from which the recovery items are built even after m_root has moved on. shutdown()
 * either leaves a journal marked for recovery or empties and deletes it.
 */
#include "TRealTimeData.h"

#include "AtomicFile.h"
#include "FileQueries.h"
#include "PrintTask.h"
#include "RealTimeItems.h"
#include "RecordFields.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// load() treats a file whose root element has another name as unreadable, even when it parses as
// XML.
const QString kRoot = QStringLiteral("RealTimeData");
// In the order the document keeps them.
const QStringList kListNames = {QStringLiteral("RealRecover"),     QStringLiteral("FileList"),
                                QStringLiteral("FileTransInfo"),   QStringLiteral("FilePrintRecord"),
                                QStringLiteral("UploadPrintRecord"), QStringLiteral("UploadFileRecord")};
const QString kNeedRecover = QStringLiteral("NeedRecover");
const QString kLogin = QStringLiteral("Login");
const QString kLocalPath = QStringLiteral("LocalPath");

// A journal far larger than any day's work is not one the station wrote.
constexpr qint64 kMaxJournalBytes = 256LL * 1024 * 1024;

// Flags are stored as the texts "1" and "0"; load() compares with "1" alone, so any other text
// reads as false.
QString one(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The next free name beside the journal for a file that could not be read; earlier ones stay.
QString setAsideName(const QString& path) {
  // Tries "x.unreadable", then "x.unreadable.1", "x.unreadable.2" and so on. The link test is
  // needed because exists() follows links and reports false for a dangling one, although the name
  // is taken.
  QString candidate = path + QStringLiteral(".unreadable");
  for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n) {
    candidate = path + QStringLiteral(".unreadable.%1").arg(n);
  }
  return candidate;
}

} // namespace

// Starts from an empty but complete document, so the list accessors work before load() has run. No
// file is touched here.
TRealTimeData::TRealTimeData(QString journalPath, QString programFolder)
    : m_path(std::move(journalPath)), m_programFolder(std::move(programFolder)), m_root(newDocument()) {}

TRealTimeData::~TRealTimeData() = default;

// Builds the root with one child per name in kListNames. The List values are used as indexes into
// these children, so the enum and kListNames must keep the same order. NeedRecover starts as "1",
// so a session that ends without shutdown() or discard() is taken as interrupted at the next load.
XmlElement TRealTimeData::newDocument() {
  XmlElement root{kRoot, {}, {}, {}};
  for (const QString& name : kListNames) {
    root.addChild(name);
  }
  root.children[Recover].attributes = {{kNeedRecover, QStringLiteral("1")}, {kLogin, QStringLiteral("0")}};
  return root;
}

TRealTimeData::LoadResult TRealTimeData::load() {
  const QFileInfo info(m_path);
  LoadResult result = LoadResult::Loaded;
  std::optional<XmlElement> read;
  // A dangling link counts as present: it falls through to the next test, fails isFile() and ends
  // up as unreadable instead of as a first start.
  if (!info.exists() && !info.isSymLink()) {
    result = LoadResult::Created;
  } else if (info.isFile() && info.size() <= kMaxJournalBytes) {
    // Only a regular file is opened: a FIFO put in its place would block the start forever.
    read = Xml::readFile(m_path);
    // Dropping the parsed document here sends a foreign XML file down the same path as a broken
    // one, so it is moved aside and not merged.
    if (read && read->name != kRoot) {
      read.reset();
    }
  }
  QString setAside;
  if (result == LoadResult::Loaded && !read) {
    result = LoadResult::ReplacedUnreadable;
    setAside = setAsideName(m_path);
    // QFile::rename does not overwrite an existing target, so a file set aside earlier can't be
    // lost here.
    if (!QFile::rename(m_path, setAside)) {
      // Replacing it below still gives the station a journal it can use.
      qWarning("RealTime.xml: the unreadable journal could not be moved aside");
      setAside.clear();
    }
  }

  bool pending = false;
  bool login = false;
  QList<GroupSummary> groups;
  XmlElement root = newDocument();
  if (read) {
    // Each list is found by its name wherever it stands; the document is written back in order.
    for (const XmlElement& child : std::as_const(read->children)) {
      // An unknown element name gives -1, which matches neither branch, so that element is left
      // out of the rebuilt document. Two elements with the same list name are merged, since items
      // are appended.
      const qsizetype index = kListNames.indexOf(child.name);
      if (index == Recover) {
        for (const auto& [name, value] : child.attributes) {
          // Attributes from the file overwrite the defaults one by one. A file without NeedRecover
          // therefore keeps the default "1" and is treated as pending.
          root.children[Recover].setAttribute(name, value);
        }
      } else if (index > Recover) {
        for (const XmlElement& item : child.children) {
          if (item.name.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0) {
            root.children[index].children.append(item);
          }
        }
      }
    }
    pending = root.children[Recover].attribute(kNeedRecover).trimmed() == QLatin1String("1");
    login = root.children[Recover].attribute(kLogin).trimmed() == QLatin1String("1");
    // Totals per tag, in order of first appearance. Two photos tagged A, one selected with 2
    // copies and one unselected with 5, give A 2 photos and 2 selected copies. This runs before
    // the lists are cleared below, so the summary is also filled after a clean end.
    for (const XmlElement& item : std::as_const(root.children[Files].children)) {
      const PhotoRecord photo = RealTimeItems::photoFromItem(item);
      auto group = std::find_if(groups.begin(), groups.end(), [&](const GroupSummary& g) { return g.tag == photo.Tag; });
      if (group == groups.end()) {
        groups.append(GroupSummary{photo.Tag, 0, 0});
        group = groups.end() - 1;
      }
      ++group->photos;
      if (photo.Selected) {
        group->selectedCopies += photo.Copies;
      }
    }
    if (!pending) {
      // A clean end left nothing to continue.
      for (int list = Files; list < ListCount; ++list) {
        root.children[list].children.clear();
      }
    }
  }
  {
    // Parsing was done on local variables; the lock is taken just to publish the finished result,
    // so other threads see either the old state or the whole new one.
    QMutexLocker locker(&m_lock);
    m_root = std::move(root);
    // Copied after the clearing above, so after a clean end the copy has its lists but no items,
    // and nothing is offered for recovery.
    m_atLoad = m_root;
    m_recoveryPending = pending;
    m_photosAwaitRecovery = pending && !m_root.children[Files].children.isEmpty();
    m_loginAtLoad = login;
    m_groups = groups;
    m_setAside = setAside;
    changed();
  }
  // A pending journal that loaded well is not rewritten here: the file already holds its items. In
  // the other cases the file is missing, replaced or still lists cleared items.
  if (result != LoadResult::Loaded || !pending) {
    save();
  }
  return result;
}

bool TRealTimeData::recoveryPending() const {
  QMutexLocker locker(&m_lock);
  return m_recoveryPending;
}

bool TRealTimeData::loginAtLoad() const {
  QMutexLocker locker(&m_lock);
  return m_loginAtLoad;
}

QList<TRealTimeData::GroupSummary> TRealTimeData::groupSummary() const {
  QMutexLocker locker(&m_lock);
  return m_groups;
}

QString TRealTimeData::setAsidePath() const {
  QMutexLocker locker(&m_lock);
  return m_setAside;
}

// Takes no lock itself; callers hold m_lock.
void TRealTimeData::setRecoverAttribute(const QString& name, const QString& value) {
  m_root.children[Recover].setAttribute(name, value);
}

// Adds at the end and marks the journal for recovery in the same locked step, so no save can write
// the item without the mark. NotSaved means the item is in memory but not yet on disk; a later
// successful save() writes it, so the caller must not append it again.
TRealTimeData::JournalChange TRealTimeData::append(List which, XmlElement item, bool saveNow) {
  {
    QMutexLocker locker(&m_lock);
    list(which).children.append(std::move(item));
    setRecoverAttribute(kNeedRecover, QStringLiteral("1"));
    changed();
  }
  if (saveNow && !save()) {
    return JournalChange::NotSaved;
  }
  return JournalChange::Done;
}

// Searches from the end, so of several equal items the newest goes and the older ones stay. The
// matcher runs with m_lock held and must not call members that take it, as QMutex is not recursive
// by default. NotFound leaves the document unchanged and saves nothing; NotSaved means the removal
// holds in memory only.
template <typename Matches>
TRealTimeData::JournalChange TRealTimeData::removeLast(List which, bool saveNow, Matches matches) {
  {
    QMutexLocker locker(&m_lock);
    QList<XmlElement>& items = list(which).children;
    qsizetype found = -1;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
      if (matches(items.at(i))) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      return JournalChange::NotFound;
    }
    items.removeAt(found);
    setRecoverAttribute(kNeedRecover, QStringLiteral("1"));
    changed();
  }
  if (saveNow && !save()) {
    return JournalChange::NotSaved;
  }
  return JournalChange::Done;
}

TRealTimeData::JournalChange TRealTimeData::journalPhoto(const PhotoRecord& photo, bool saveNow) {
  return append(Files, RealTimeItems::photoItem(photo), saveNow);
}

TRealTimeData::JournalChange TRealTimeData::journalTransferTask(const UploadTask& task, bool saveNow) {
  return append(Transfers, RealTimeItems::transferItem(task, m_programFolder), saveNow);
}

TRealTimeData::JournalChange TRealTimeData::journalPrintJob(const PrintTask& job, bool saveNow) {
  return append(PrintJobs, RealTimeItems::printJobItem(job), saveNow);
}

TRealTimeData::JournalChange TRealTimeData::journalPrintRecord(const QString& record, bool saveNow) {
  return append(PrintRecords, RealTimeItems::recordItem(record), saveNow);
}

TRealTimeData::JournalChange TRealTimeData::journalUploadRecord(const QString& record, bool saveNow) {
  return append(UploadRecords, RealTimeItems::recordItem(record), saveNow);
}

TRealTimeData::JournalChange TRealTimeData::removePhoto(const QString& fileName) {
  return removeLast(Files, true, [&fileName](const XmlElement& item) {
    return item.attribute(QStringLiteral("FileName")) == fileName;
  });
}

TRealTimeData::JournalChange TRealTimeData::removeTransferTask(const QString& fileName, bool saveNow) {
  return removeLast(Transfers, saveNow, [&fileName](const XmlElement& item) {
    return item.attribute(QStringLiteral("FileName")) == fileName;
  });
}

// Call with m_lock held; the returned index is valid only until the lock is released. The identity
// is tried first over the whole list, newest first. If none matches, the text decides, but just
// among items without an identity. Returns -1 when neither finds one.
qsizetype TRealTimeData::findPrintJob(const QString& jobText, const QString& jobId) const {
  const QList<XmlElement>& items = list(PrintJobs).children;
  const QString id = jobId.trimmed();
  if (!id.isEmpty()) {
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
      if (RealTimeItems::printJobId(items.at(i)).trimmed().compare(id, Qt::CaseInsensitive) == 0) {
        return i;
      }
    }
  }
  // Two jobs of the same photo, paper and printer have the same text: only an item that
  // carries no identity may be taken by its text.
  const QString wanted = RealTimeItems::printJobIdentity(jobText);
  // For example, a job with id 7 and text T never takes an item with id 8 and text T, but does
  // take one with text T and no id.
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    const XmlElement& item = items.at(i);
    if (RealTimeItems::printJobId(item).trimmed().isEmpty() &&
        RealTimeItems::printJobIdentity(RealTimeItems::printJobText(item)).compare(wanted, Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

TRealTimeData::JournalChange TRealTimeData::removePrintJob(const PrintTask& job, bool saveNow) {
  // Reduces the job to its text and identity, so both overloads follow the same matching rules.
  return removePrintJob(RealTimeItems::printJobText(job), job.JobId, saveNow);
}

TRealTimeData::JournalChange TRealTimeData::removePrintJob(const QString& jobText, const QString& jobId, bool saveNow) {
  {
    QMutexLocker locker(&m_lock);
    const qsizetype found = findPrintJob(jobText, jobId);
    if (found < 0) {
      return JournalChange::NotFound;
    }
    list(PrintJobs).children.removeAt(found);
    setRecoverAttribute(kNeedRecover, QStringLiteral("1"));
    changed();
  }
  if (saveNow && !save()) {
    return JournalChange::NotSaved;
  }
  return JournalChange::Done;
}

TRealTimeData::JournalChange TRealTimeData::markPrintJobSubmitted(const PrintTask& job, const QString& printer) {
  {
    QMutexLocker locker(&m_lock);
    const qsizetype found = findPrintJob(RealTimeItems::printJobText(job), job.JobId);
    if (found < 0) {
      return JournalChange::NotFound;
    }
    XmlElement& item = list(PrintJobs).children[found];
    // An item found by its text has no identity yet, so the identity must agree as well as the
    // mark and the printer. A job now going to another printer is marked afresh.
    const bool marked = RealTimeItems::isSubmitted(item) && RealTimeItems::printJobId(item) == job.JobId &&
                        RealTimeItems::submittedPrinter(item) == printer;
    if (!marked) {
      RealTimeItems::markSubmitted(item, job.JobId, printer);
      setRecoverAttribute(kNeedRecover, QStringLiteral("1"));
      changed();
    }
  }
  // Saved even when the mark was there already: a mark still waiting for its save must be
  // on disk before the job goes.
  return save() ? JournalChange::Done : JournalChange::NotSaved;
}

TRealTimeData::JournalChange TRealTimeData::removePrintRecord(const QString& record, bool saveNow) {
  // Both sides as the journal rebuilds them, so a field the journal could not keep does not
  // make the record unremovable.
  const QString wanted = RealTimeItems::recordText(RealTimeItems::recordItem(record));
  // Every field takes part in the comparison, ignoring case, so a record differing in one field is
  // not removed.
  return removeLast(PrintRecords, saveNow, [&wanted](const XmlElement& item) {
    return RealTimeItems::recordText(item).compare(wanted, Qt::CaseInsensitive) == 0;
  });
}

TRealTimeData::JournalChange TRealTimeData::removeUploadRecord(const QString& fileNo, bool saveNow) {
  return removeLast(UploadRecords, saveNow, [&fileNo](const XmlElement& item) {
    return item.attribute(QStringLiteral("fileno")).compare(fileNo, Qt::CaseInsensitive) == 0;
  });
}

// Changes memory only and leaves NeedRecover as it is; the file follows at the next save().
void TRealTimeData::clearPhotos() {
  QMutexLocker locker(&m_lock);
  list(Files).children.clear();
  changed();
}

// Updates the photo list in memory without saving. The items are built before the lock is taken to
// keep the locked part short.
void TRealTimeData::replacePhotos(const QList<PhotoRecord>& photos) {
  if (photos.isEmpty()) {
    return; // before recovery has put the journal's photos back, they are the only copy
  }
  QList<XmlElement> items;
  items.reserve(photos.size());
  for (const PhotoRecord& photo : photos) {
    items.append(RealTimeItems::photoItem(photo));
  }
  QMutexLocker locker(&m_lock);
  // Until photosRestored() is called, the given list may lack journalled photos, so it is merged
  // instead of replacing them. With A and B in the journal and B and C given, the result is A, B,
  // C, and B keeps its journalled item.
  if (m_photosAwaitRecovery) {
    QList<XmlElement>& kept = list(Files).children;
    QSet<QString> known;
    for (const XmlElement& item : std::as_const(kept)) {
      known.insert(item.attribute(QStringLiteral("FileName")));
    }
    for (XmlElement& item : items) {
      if (!known.contains(item.attribute(QStringLiteral("FileName")))) {
        kept.append(std::move(item));
      }
    }
  } else {
    list(Files).children = std::move(items);
  }
  changed();
}

// Call once the journal's photos are back in the station's list: from then on replacePhotos()
// overwrites the list, so photos absent from its argument are dropped.
void TRealTimeData::photosRestored() {
  QMutexLocker locker(&m_lock);
  m_photosAwaitRecovery = false;
}

TRealTimeData::JournalChange TRealTimeData::setLogin(bool loggedIn) {
  {
    QMutexLocker locker(&m_lock);
    setRecoverAttribute(kLogin, one(loggedIn));
    changed();
  }
  return save() ? JournalChange::Done : JournalChange::NotSaved;
}

// Not saved here, unlike setLogin(); the new value reaches the disk with the next save().
void TRealTimeData::setNeedRecover(bool needRecover) {
  QMutexLocker locker(&m_lock);
  setRecoverAttribute(kNeedRecover, one(needRecover));
  changed();
}

// Drops photos, transfers, print jobs and upload records; the print records are left in the list.
// Clearing m_atLoad makes itemsAtLoad() return nothing afterwards.
TRealTimeData::JournalChange TRealTimeData::discard() {
  {
    QMutexLocker locker(&m_lock);
    for (List which : {Files, Transfers, PrintJobs, UploadRecords}) {
      list(which).children.clear();
    }
    m_photosAwaitRecovery = false;
    m_atLoad = XmlElement(); // declined: nothing of it is to be put back
    setRecoverAttribute(kNeedRecover, QStringLiteral("0"));
    changed();
  }
  return save() ? JournalChange::Done : JournalChange::NotSaved;
}

bool TRealTimeData::shutdown() {
  bool workLeft = false;
  {
    QMutexLocker locker(&m_lock);
    // Photos are not counted as work: with 200 photos and the other four lists empty, the journal
    // is still deleted. One unsent record is enough to keep it, together with its photos.
    for (List which : {Transfers, PrintJobs, PrintRecords, UploadRecords}) {
      workLeft = workLeft || !list(which).children.isEmpty();
    }
    setRecoverAttribute(kNeedRecover, one(workLeft));
    changed();
  }
  if (workLeft) {
    return save();
  }
  discard();
  // Waits for a write in progress on another thread, which could otherwise put the file back after
  // it was removed.
  QMutexLocker saveLocker(&m_saveLock);
  QFile::remove(m_path);
  return true;
}

// Returns true when this state or a newer one is on disk. On false m_savedGeneration stays as it
// was, so the next call tries again with the document as it is then.
bool TRealTimeData::save() {
  QByteArray bytes;
  quint64 generation = 0;
  {
    QMutexLocker locker(&m_lock);
    // Taken under the same lock as the bytes, so the number describes exactly this content.
    generation = m_generation;
    // Most saves hand one small item over; the day's photos are written as they were last time.
    bytes = Xml::serializeReusing(m_root, XmlEncoding::Gb2312, Files, m_photosWritten);
  }
  QMutexLocker saveLocker(&m_saveLock);
  // Threads can arrive here out of order. If one serialized generation 5 and another has already
  // written 6, the first stops here; writing would put the older document over the newer one.
  if (generation <= m_savedGeneration) {
    return true; // this document, or a newer one, is already on disk
  }
  // Another program holding the file makes the save fail without waiting; the changes stay in
  // memory.
  if (IsFileInUse(m_path)) {
    return false;
  }
  if (!AtomicFile::writeDurable(m_path, bytes)) {
    return false;
  }
  m_savedGeneration = generation;
  return true;
}

int TRealTimeData::count(List which) const {
  QMutexLocker locker(&m_lock);
  return int(list(which).children.size());
}

int TRealTimeData::photoCount() const { return count(Files); }
int TRealTimeData::transferTaskCount() const { return count(Transfers); }
int TRealTimeData::printJobCount() const { return count(PrintJobs); }
int TRealTimeData::printRecordCount() const { return count(PrintRecords); }
int TRealTimeData::uploadRecordCount() const { return count(UploadRecords); }

bool TRealTimeData::needRecover() const {
  QMutexLocker locker(&m_lock);
  return list(Recover).attribute(kNeedRecover) == QLatin1String("1");
}

namespace {

// The helpers here read a list without locking, so members pass them lists while holding m_lock.
// They return newly built objects that stay valid after the lock is released.
QList<PhotoRecord> PhotosIn(const XmlElement& list) {
  QList<PhotoRecord> photos;
  for (const XmlElement& item : list.children) {
    photos.append(RealTimeItems::photoFromItem(item));
  }
  return photos;
}

QList<UploadTask> TransferTasksIn(const XmlElement& list, const QString& programFolder, const QString& frameFolder) {
  QList<UploadTask> tasks;
  for (const XmlElement& item : list.children) {
    tasks.append(RealTimeItems::transferFromItem(item, programFolder, frameFolder));
  }
  return tasks;
}

std::vector<std::unique_ptr<PrintTask>> PrintJobsIn(const XmlElement& list) {
  std::vector<std::unique_ptr<PrintTask>> jobs;
  for (const XmlElement& item : list.children) {
    jobs.push_back(RealTimeItems::printJobFromItem(item));
  }
  return jobs;
}

QStringList PrintRecordsIn(const XmlElement& list) {
  QStringList records;
  for (const XmlElement& item : list.children) {
    records.append(RealTimeItems::recordText(item));
  }
  return records;
}

QList<TRealTimeData::UploadRecord> UploadRecordsIn(const XmlElement& list) {
  QList<TRealTimeData::UploadRecord> records;
  for (const XmlElement& item : list.children) {
    const QString text = RealTimeItems::recordText(item);
    // The local path travels in the record as an extra field. It is taken out of the text and
    // returned beside it, so the text is the record without that field.
    records.append({WithoutField(text, kLocalPath), item.attribute(kLocalPath)});
  }
  return records;
}

} // namespace

// Reads the copy made by load(), so items added or removed since then make no difference.
TRealTimeData::RecoveryItems TRealTimeData::itemsAtLoad(const QString& frameFolder) const {
  QMutexLocker locker(&m_lock);
  RecoveryItems items;
  // A default XmlElement has no children, which is the state before load() and after discard().
  // The test also keeps the indexes below in range.
  if (m_atLoad.children.size() != ListCount) {
    return items; // not loaded
  }
  items.photos = PhotosIn(m_atLoad.children[Files]);
  items.transferTasks = TransferTasksIn(m_atLoad.children[Transfers], m_programFolder, frameFolder);
  items.printJobs = PrintJobsIn(m_atLoad.children[PrintJobs]);
  items.printRecords = PrintRecordsIn(m_atLoad.children[PrintRecords]);
  items.uploadRecords = UploadRecordsIn(m_atLoad.children[UploadRecords]);
  return items;
}

// Looks in the current list and in the one from load(), so an item already removed from the
// journal during recovery is still recognised. The matcher runs under m_lock and must not call
// members that lock it.
bool TRealTimeData::listsNowOrAtLoad(List which, const std::function<bool(const XmlElement&)>& matches) const {
  QMutexLocker locker(&m_lock);
  const auto holds = [&matches](const XmlElement& items) {
    return std::any_of(items.children.cbegin(), items.children.cend(), matches);
  };
  return holds(list(which)) || (m_atLoad.children.size() == ListCount && holds(m_atLoad.children[which]));
}

bool TRealTimeData::listsPhoto(const QString& fileName) const {
  return listsNowOrAtLoad(
      Files, [&fileName](const XmlElement& item) { return item.attribute(QStringLiteral("FileName")) == fileName; });
}

bool TRealTimeData::listsPrintRecord(const QString& record) const {
  // Compares the exact text, case included, unlike removePrintRecord(), which ignores case and
  // first passes the record through the journal's form.
  return listsNowOrAtLoad(
      PrintRecords, [&record](const XmlElement& item) { return RealTimeItems::recordText(item) == record; });
}

QList<PhotoRecord> TRealTimeData::photos() const {
  QMutexLocker locker(&m_lock);
  return PhotosIn(list(Files));
}

QList<UploadTask> TRealTimeData::transferTasks(const QString& frameFolder) const {
  QMutexLocker locker(&m_lock);
  return TransferTasksIn(list(Transfers), m_programFolder, frameFolder);
}

std::vector<std::unique_ptr<PrintTask>> TRealTimeData::printJobs() const {
  QMutexLocker locker(&m_lock);
  return PrintJobsIn(list(PrintJobs));
}

QStringList TRealTimeData::printRecords() const {
  QMutexLocker locker(&m_lock);
  return PrintRecordsIn(list(PrintRecords));
}

QList<TRealTimeData::UploadRecord> TRealTimeData::uploadRecords() const {
  QMutexLocker locker(&m_lock);
  return UploadRecordsIn(list(UploadRecords));
}
