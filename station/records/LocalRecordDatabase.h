#pragma once

#include "ExtraCost.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The station's own record of prints, imported photos and scrapped paper: SQLite in
// ProgramFolder()/data/Data.db, the tables created when missing, every statement with
// bound parameters. One object is one connection and belongs to the thread that made it
// (the window's object on the UI thread; the import worker opens its own). Failures are
// logged and otherwise ignored: printing and importing go on without the record.
class LocalRecordDatabase final {
public:
  struct PrintRow {
    QString Mid;
    QString FileNo;
    QString PrintDateTime; // yyyy-MM-dd HH:mm:ss
    QString PrintDate;     // yyyy-MM-dd
    int Paper = 0;
    QString PrintName;
    int Type = 0;
    int Copies = 0;
    double Amount = 0;
    double ExtAmount = 0;
    QString ExtNotes;
    QString PrinterName;
    QString photographer;
  };
  struct UploadRow {
    QString mid;
    QString fileurl;
    QString fileno;
    QString Date; // yyyy-MM-dd HH:mm:ss
  };
  struct ScrapRow {
    QString Mid;
    QString Date; // yyyy-MM-dd 00:00:00
    int Paper = 0;
    int ScrapCount = 0;
    QString PrinterName;
    QString Desc;
  };

  // A source file as imported, known by its path, size and modification time: a file that
  // is still there (its deletion failed or was not asked for) is never imported again,
  // whichever way it comes in (watched folder, rescan, timed import, restart).
  struct SourceFile {
    QString path;
    qint64 size = -1;
    qint64 modifiedMs = -1;
    // The file as it is now; size -1 when it cannot be read.
    [[nodiscard]] static SourceFile of(const QString& path);
  };

  explicit LocalRecordDatabase(const QString& dataFolder);
  ~LocalRecordDatabase();
  LocalRecordDatabase(const LocalRecordDatabase&) = delete;
  LocalRecordDatabase& operator=(const LocalRecordDatabase&) = delete;

  [[nodiscard]] bool isOpen() const;
  [[nodiscard]] const QString& connectionName() const { return m_connectionName; }

  // The print row, then (only when it was stored) pflag = 1 on the photo's upload row.
  // Whether the print row was stored: the sale is kept even when the flag cannot be set
  // (that failure is logged and otherwise ignored).
  bool recordPrint(const PrintRow& row);

  // A print job accounted under its identity, and the print record made for it.
  struct AccountedJob {
    QString record;      // the record for the service or the offline store
    bool handed = false; // the record was handed over
  };
  enum class JobRowResult { Stored, AlreadyAccounted, Failed };
  // The job's print row and its identity in one transaction, so that a job reported again
  // (after a restart) is recognised and never gets a second row; then pflag as recordPrint.
  JobRowResult recordJobPrint(const PrintRow& row, const QString& jobId, const QString& record);
  // The job as accounted; nullopt when it was not (or the database cannot answer).
  [[nodiscard]] std::optional<AccountedJob> accountedJob(const QString& jobId) const;
  void setRecordHanded(const QString& jobId);
  // Of these photo files, the ones with a print row of the day (yyyy-MM-dd), by file number
  // (the file name without extension, as print rows name photos).
  [[nodiscard]] QSet<QString> printedOn(const QStringList& photoPaths, const QString& printDate) const;
  // The same for today: the printed markers of photos brought back by a search or a
  // recovery, so that a photo printed before a restart is not offered as unprinted.
  [[nodiscard]] QSet<QString> printedToday(const QStringList& photoPaths) const;
  bool insertUpload(const UploadRow& row);
  bool insertScrap(const ScrapRow& row);
  // Photo copies printed on the day (yyyy-MM-dd) on the papers 4 x 6, 5 x 7, 6 x 8, 6 x 9
  // and 4 x 8, in that order; receipt-only prints use no photo paper and are left out.
  // Zeros when the database cannot answer.
  [[nodiscard]] std::array<int, 5> printedCopies(const QString& printDate) const;
  [[nodiscard]] bool wasImported(const SourceFile& source) const;
  // Marks the source imported and ends its pending import, in one transaction.
  bool recordImported(const SourceFile& source);

  // Where a source's photo goes, written before the photo is stored: a station killed between
  // storing the photo and journaling it finds the photo again under the same name instead of
  // storing a second copy under a new number.
  struct PendingImport {
    QString photoPath;
    QString thumbPath;
    QString folder; // the batch folder name
    qint64 fileId = 0;
  };
  bool recordImportStarted(const SourceFile& source, const PendingImport& pending);
  [[nodiscard]] std::optional<PendingImport> pendingImport(const SourceFile& source) const;

private:
  bool insertPrintRow(const PrintRow& row);
  void flagPrinted(const QString& fileNo);
  bool execute(const QString& statement, const QList<QVariant>& values, const QString& what);

  QString m_connectionName;
};
