/*
 * Stores print, upload, import and scrap records in one SQLite file and answers queries on them.
 * The object owns a named Qt connection: the constructor opens it and creates missing tables, the
 * methods look it up by m_connectionName, and the destructor removes it. Simple writes go through
 * execute(), which logs a failure and returns false. recordJobPrint() and recordImported() use a
 * transaction, because each changes two tables that must agree. Reads give the same answer for a
 * failed query as for a missing record.
 */
#include "records/LocalRecordDatabase.h"

#include "PhotoStoreNames.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Gives each object its own connection name; Qt replaces an existing connection when another is
// added under the same name.
QAtomicInt connectionCounter;

// Amounts are kept to the cent, as the records always showed them.
double cents(double amount) { return QString::number(amount, 'f', 2).toDouble(); }

// Run at each start in this order, tables before their indexes. "if not exists" leaves a table
// already in the file as it is, so a column added here does not reach existing databases without a
// separate alter statement.
const char* const kCreateTables[] = {
    "create table if not exists print(Mid text, FileNo text, PrintDateTime text, PrintDate text, Paper integer,"
    " PrintName text, Type integer, Copies integer, Amount numeric, ExtAmount numeric, ExtNotes text,"
    " PrinterName text, photographer text)",
    "create table if not exists upload(mid text, fileurl text, fileno text, Date text, Download integer,"
    " pflag integer)",
    "create table if not exists ImportedSource(path text not null, size integer not null, mtime integer not null,"
    " primary key(path, size, mtime))",
    "create table if not exists PendingImport(path text not null, size integer not null, mtime integer not null,"
    " photo text not null, thumb text not null, folder text not null, fileId integer not null,"
    " primary key(path, size, mtime))",
    // Every print sets the printed flag of its photo's upload row by file number.
    "create index if not exists upload_fileno on upload(fileno)",
    "create table if not exists Scrap(Mid text, Date text, Paper integer, ScrapCount integer, PrinterName text,"
    " \"Desc\" text)",
    // The statistics window reads a year of rows by time and by day.
    "create index if not exists print_time on print(PrintDateTime)",
    "create index if not exists print_day on print(PrintDate, Type)",
    "create index if not exists upload_date on upload(Date)",
    "create index if not exists scrap_date on Scrap(Date)",
    // One entry per accounted print job: a job reported again after a restart is known by it.
    "create table if not exists AccountedJob(JobId text primary key not null, Record text not null,"
    " Handed integer not null default 0)",
    // The printed markers of the photos a search or a recovery brings back.
    "create index if not exists print_fileno on print(FileNo, PrintDate)",
};

} // namespace

// Qt ties a connection to the thread that created it, so the object has to be used and destroyed
// on that thread.
LocalRecordDatabase::LocalRecordDatabase(const QString& dataFolder)
    : m_connectionName(QStringLiteral("records-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
  // SQLite creates a missing database file but not its folder.
  QDir().mkpath(dataFolder);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
  db.setDatabaseName(QDir(dataFolder).filePath(QStringLiteral("Data.db")));
  // A statement that meets another connection's lock waits up to 5000 ms before it fails as busy.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  // A failed open leaves a usable object: isOpen() is false, writes return false and reads come
  // back empty.
  if (!db.open()) {
    qWarning("local record database: cannot open %s: %s", qPrintable(db.databaseName()),
             qPrintable(db.lastError().text()));
    return;
  }
  QSqlQuery query(db);
  // Write-ahead logging lets other connections read while one writes. The result is not checked;
  // if SQLite refuses, the file keeps its current journal mode.
  query.exec(QStringLiteral("pragma journal_mode=WAL"));
  // A failing statement is logged and the remaining ones are still tried.
  for (const char* statement : kCreateTables) {
    if (!query.exec(QString::fromLatin1(statement))) {
      qWarning("local record database: %s", qPrintable(query.lastError().text()));
    }
  }
}

LocalRecordDatabase::~LocalRecordDatabase() {
  {
    // The inner block ends the life of this handle before removeDatabase(), which warns about a
    // connection still in use otherwise. The false argument keeps the lookup from opening a closed
    // connection.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(m_connectionName);
}

bool LocalRecordDatabase::isOpen() const { return QSqlDatabase::database(m_connectionName, false).isOpen(); }

// The values are bound by position, so their order and number must match the placeholders; "what"
// only names the record in the log. True means the statement ran, not that it changed a row.
bool LocalRecordDatabase::execute(const QString& statement, const QList<QVariant>& values, const QString& what) {
  QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
  QSqlQuery query(db);
  if (!db.isOpen() || !query.prepare(statement)) {
    qWarning("local record database: %s not stored: %s", qPrintable(what), qPrintable(query.lastError().text()));
    return false;
  }
  for (const QVariant& value : values) {
    query.addBindValue(value);
  }
  if (!query.exec()) {
    qWarning("local record database: %s not stored: %s", qPrintable(what), qPrintable(query.lastError().text()));
    return false;
  }
  return true;
}

// The thirteen values follow the column list one by one. Both amounts are rounded by cents(), so
// 12.3456 is stored as 12.35.
bool LocalRecordDatabase::insertPrintRow(const PrintRow& row) {
  return execute(
      QStringLiteral("insert into print(Mid,FileNo,PrintDateTime,PrintDate,Paper,PrintName,Type,Copies,Amount,"
                     "ExtAmount,ExtNotes,PrinterName,photographer) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
      {row.Mid, row.FileNo, row.PrintDateTime, row.PrintDate, row.Paper, row.PrintName, row.Type, row.Copies,
       cents(row.Amount), cents(row.ExtAmount), row.ExtNotes, row.PrinterName, row.photographer},
      QStringLiteral("print row ") + row.FileNo);
}

// The result is dropped on purpose: a photo without an upload row simply matches nothing, and a
// real failure is already logged by execute().
void LocalRecordDatabase::flagPrinted(const QString& fileNo) {
  (void)execute(QStringLiteral("update upload set pflag = 1 where fileno = ?"), {fileNo},
                QStringLiteral("printed flag ") + fileNo);
}

bool LocalRecordDatabase::recordPrint(const PrintRow& row) {
  if (!insertPrintRow(row)) {
    return false;
  }
  // Set only after the row is stored, and without influence on the result: a failed flag still
  // counts as a recorded print.
  flagPrinted(row.FileNo);
  return true;
}

// Claims the job id and stores the print row in one transaction. If the id could stay behind
// without its row, a retry would be answered with AlreadyAccounted and the print would be missing
// from the records.
LocalRecordDatabase::JobRowResult LocalRecordDatabase::recordJobPrint(const PrintRow& row, const QString& jobId,
                                                                      const QString& record) {
  QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
  if (!db.isOpen() || !db.transaction()) {
    qWarning("local record database: print row %s not stored: %s", qPrintable(row.FileNo),
             qPrintable(db.lastError().text()));
    return JobRowResult::Failed;
  }
  QSqlQuery query(db);
  // JobId is the primary key, so a known id is ignored instead of failing. Handed starts at 0 and
  // is raised by setRecordHanded().
  query.prepare(QStringLiteral("insert or ignore into AccountedJob(JobId, Record, Handed) values (?,?,0)"));
  query.addBindValue(jobId);
  query.addBindValue(record);
  if (!query.exec()) {
    qWarning("local record database: print row %s not stored: %s", qPrintable(row.FileNo),
             qPrintable(query.lastError().text()));
    db.rollback();
    return JobRowResult::Failed;
  }
  // No affected row means the id was there before; the record given with this call is not stored,
  // and the earlier one stays.
  if (query.numRowsAffected() == 0) {
    db.rollback();
    return JobRowResult::AlreadyAccounted;
  }
  // insertPrintRow() uses the same named connection and so writes inside this transaction. If it
  // or the commit fails, the rollback also releases the job id for another try.
  if (!insertPrintRow(row) || !db.commit()) {
    db.rollback();
    return JobRowResult::Failed;
  }
  // Done after the commit, so a failure here cannot undo the accounted print.
  flagPrinted(row.FileNo);
  return JobRowResult::Stored;
}

// Returns the record text and whether it was handed on. An empty id, an unknown id and a failed
// read all give nullopt.
std::optional<LocalRecordDatabase::AccountedJob> LocalRecordDatabase::accountedJob(const QString& jobId) const {
  QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
  if (jobId.isEmpty() || !query.prepare(QStringLiteral("select Record, Handed from AccountedJob where JobId = ?"))) {
    return std::nullopt;
  }
  query.addBindValue(jobId);
  if (!query.exec() || !query.next()) {
    return std::nullopt;
  }
  return AccountedJob{query.value(0).toString(), query.value(1).toInt() != 0};
}

// An unknown job id matches no row and passes without a message.
void LocalRecordDatabase::setRecordHanded(const QString& jobId) {
  (void)execute(QStringLiteral("update AccountedJob set Handed = 1 where JobId = ?"), {jobId},
                QStringLiteral("handed record ") + jobId);
}

// Looks each photo up by its file name without extension but returns the path as given, so two
// paths in different folders with the same base name are both reported.
QSet<QString> LocalRecordDatabase::printedOn(const QStringList& photoPaths, const QString& printDate) const {
  QSet<QString> printed;
  QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
  QSqlQuery query(db);
  // Prepared once and bound again for each path; one matching row is enough, hence the limit.
  if (!db.isOpen() || !query.prepare(QStringLiteral("select 1 from print where FileNo = ? and PrintDate = ? limit 1"))) {
    return printed;
  }
  for (const QString& path : photoPaths) {
    query.bindValue(0, FileNameWithoutExtension(path));
    query.bindValue(1, printDate);
    if (query.exec() && query.next()) {
      printed.insert(path);
    }
    // Ends the read before the next round, since limit 1 does not step the query to its end and an
    // active statement would hold its read lock.
    query.finish();
  }
  return printed;
}

// PrintDate is compared as text, so this format has to be the one the print rows were written
// with.
QSet<QString> LocalRecordDatabase::printedToday(const QStringList& photoPaths) const {
  return printedOn(photoPaths, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// The file number is bound twice, once as a value and once for the test. A row that already exists
// also gives true, because inserting nothing is no error.
bool LocalRecordDatabase::insertUpload(const UploadRow& row) {
  // A photo imported again under its number after a crash keeps its one row.
  return execute(QStringLiteral("insert into upload(mid,fileurl,fileno,Date,Download,pflag) select ?,?,?,?,0,0 "
                                "where not exists (select 1 from upload where fileno = ?)"),
                 {row.mid, row.fileurl, row.fileno, row.Date, row.fileno}, QStringLiteral("upload row ") + row.fileno);
}

// A size of -1 marks a path that is no regular file, and the import methods refuse it. The
// absolute path makes the same file match however it was addressed.
LocalRecordDatabase::SourceFile LocalRecordDatabase::SourceFile::of(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    return {path, -1, -1};
  }
  return {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Path, size and modification time must all match, so a file that grew from 100 to 120 bytes
// counts as new. A failed query also answers false.
bool LocalRecordDatabase::wasImported(const SourceFile& source) const {
  if (source.size < 0) {
    return false;
  }
  QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
  if (!query.prepare(QStringLiteral("select 1 from ImportedSource where path = ? and size = ? and mtime = ?"))) {
    return false;
  }
  query.addBindValue(source.path);
  query.addBindValue(source.size);
  query.addBindValue(source.modifiedMs);
  return query.exec() && query.next();
}

// Adds the source to the imported table and removes its pending entry in one transaction, so a
// crash between the two cannot leave a finished import looking pending.
bool LocalRecordDatabase::recordImported(const SourceFile& source) {
  if (source.size < 0) {
    return false;
  }
  QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
  if (!db.isOpen() || !db.transaction()) {
    qWarning("local record database: imported source %s not stored: %s", qPrintable(source.path),
             qPrintable(db.lastError().text()));
    return false;
  }
  const QList<QVariant> key{source.path, source.size, source.modifiedMs};
  // A source recorded earlier is ignored without an error, and its pending entry is still deleted.
  // The delete is skipped when the insert fails.
  if (!execute(QStringLiteral("insert or ignore into ImportedSource(path, size, mtime) values (?,?,?)"), key,
               QStringLiteral("imported source ") + source.path) ||
      !execute(QStringLiteral("delete from PendingImport where path = ? and size = ? and mtime = ?"), key,
               QStringLiteral("pending import ") + source.path)) {
    db.rollback();
    return false;
  }
  if (!db.commit()) {
    qWarning("local record database: imported source %s not stored: %s", qPrintable(source.path),
             qPrintable(db.lastError().text()));
    db.rollback();
    return false;
  }
  return true;
}

// Starting the same source again replaces its earlier entry, so pendingImport() returns the
// targets of the latest attempt.
bool LocalRecordDatabase::recordImportStarted(const SourceFile& source, const PendingImport& pending) {
  if (source.size < 0) {
    return false;
  }
  return execute(QStringLiteral("insert or replace into PendingImport(path, size, mtime, photo, thumb, folder, fileId)"
                                " values (?,?,?,?,?,?,?)"),
                 {source.path, source.size, source.modifiedMs, pending.photoPath, pending.thumbPath, pending.folder,
                  pending.fileId},
                 QStringLiteral("pending import ") + source.path);
}

// Gives back what recordImportStarted() stored for a source that recordImported() has not cleared
// yet.
std::optional<LocalRecordDatabase::PendingImport> LocalRecordDatabase::pendingImport(const SourceFile& source) const {
  if (source.size < 0) {
    return std::nullopt;
  }
  QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
  if (!query.prepare(QStringLiteral(
          "select photo, thumb, folder, fileId from PendingImport where path = ? and size = ? and mtime = ?"))) {
    return std::nullopt;
  }
  query.addBindValue(source.path);
  query.addBindValue(source.size);
  query.addBindValue(source.modifiedMs);
  if (!query.exec() || !query.next()) {
    return std::nullopt;
  }
  return PendingImport{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toLongLong()};
}

// Desc is quoted in the statement because it is an SQL keyword.
bool LocalRecordDatabase::insertScrap(const ScrapRow& row) {
  return execute(
      QStringLiteral("insert into Scrap(Mid,Date,Paper,ScrapCount,PrinterName,\"Desc\") values (?,?,?,?,?,?)"),
      {row.Mid, row.Date, row.Paper, row.ScrapCount, row.PrinterName, row.Desc}, QStringLiteral("scrap row"));
}


// Sums the copies of a day's Type 0 rows per paper, with the paper number as array index: two rows
// of 2 and 3 copies on paper 1 give copies[1] = 5. All slots start at 0, which is also the result
// when the query fails.
std::array<int, 5> LocalRecordDatabase::printedCopies(const QString& printDate) const {
  std::array<int, 5> copies{};
  QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
  QSqlQuery query(db);
  if (!db.isOpen() ||
      !query.prepare(QStringLiteral("select Paper, sum(Copies) from print where PrintDate = ? and Type = 0 "
                                    "group by Paper"))) {
    return copies;
  }
  query.addBindValue(printDate);
  if (!query.exec()) {
    qWarning("local record database: today's prints not read: %s", qPrintable(query.lastError().text()));
    return copies;
  }
  while (query.next()) {
    const int paper = query.value(0).toInt();
    // The array has room for papers 0 to 4; sums for other papers are left out.
    if (paper >= 0 && paper < static_cast<int>(copies.size())) {
      copies[static_cast<size_t>(paper)] = query.value(1).toInt();
    }
  }
  return copies;
}
