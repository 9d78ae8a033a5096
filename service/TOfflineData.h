#pragma once

#include "FileWriteLock.h"
#include "FtpInfo.h"
#include "IOfflineHandOver.h"
#include "OperationLog.h"
#include "UploadTask.h"
#include "XmlDocument.h"

#include <QDate>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct PhotoRecord;

// The day's offline store: what the station would have sent to the service while it was
// offline, kept in "data.xml" (UTF-8) in one folder per day together with copies of the photos
// and their frames and the offline upload tool, so the folder can be carried to a computer
// with network and sent from there by the tool.
//
// data.xml: root OfflineData with SoftInfo (mid, pwd), FTPInfo (host, port, username, pwd; the
// texts scrambled), FileTransInfo (one Item per photo: LocalFile, Frame, DestPath, DestFile,
// FileName, scale, compress, pflag, ColorIndex), FilePrintRecord and UploadFileRecord (one Item
// per record, its fields as attributes in field order, values as encoded in the record).
//
// The station makes one at start-up; the offline upload tool makes one for the folder it runs
// in. Every member may be called from any thread: one lock guards the document and is never
// held while a message is sent. Files are written through a temporary file and a rename.
class TOfflineData final : public IOfflineHandOver {
public:
  struct Options {
    QString programFolder;  // photo paths are stored relative to it; default ProgramFolder()
    QDate day;              // names the store folder; default today (local time)
    QString storeFolder;    // replaces programFolder + "OfflineData/" + yyyyMMdd (the tool: its folder)
    QString toolFile;       // the offline upload tool copied beside data.xml; default programFolder + "Kestrum"
    // The account's current mid and password digest, for SoftInfo attributes still empty at a save.
    std::function<std::pair<QString, QString>()> account;
    AddLogFunction addLog;  // default AddLog
  };

  static constexpr auto kDataFile = "data.xml";
  static constexpr auto kToolName = "Kestrum";

  // The empty document; touches no disk.
  TOfflineData(const TFtpInfo& ftp, const QString& passwordDigest, const QString& mid, Options options = {});

  [[nodiscard]] QString storeFolder() const { return m_folder; }  // with a trailing '/'
  [[nodiscard]] QString dataFile() const { return m_folder + QLatin1String(kDataFile); }

  // Continues an existing data.xml: the FTP settings, (with readSoftInfo) mid and pwd, and the
  // three lists are read. A document broken part-way keeps what could be read and the file is
  // kept beside it as "data.xml.damaged" before anything overwrites it. False when the file
  // could not be read at all.
  bool Load(const QString& path, bool readSoftInfo);

  // The station's adds. A photo's copy in the store is replaced, its frame's copy kept; a
  // missing photo or frame is not copied and the item is written anyway. With saveNow the
  // document is saved; a save that is skipped (file in use) or fails keeps the item for the
  // next save. False only when the item was not added.
  bool AddFileTransfer(const UploadTask& task, bool copyTool, bool saveNow);
  bool AddPrintRecord(const QString& record, bool copyTool, bool saveNow);
  bool AddUploadRecord(const QString& record, bool copyTool, bool saveNow);

  enum class SaveResult { Written, InUse, Failed };
  // Skipped while another program holds the file (the offline tool); fills empty SoftInfo
  // values from the account; copies the tool beside the file when copyTool and it is missing.
  // clear empties the three lists after writing.
  SaveResult Save(const QString& path, bool copyTool, bool clear);
  // Saves to dataFile() when an add since the last save was not written.
  void SaveIfChanged();

  // The queue workers' hand-over: added and saved at once, with the tool copied; false (and
  // nothing kept) unless the item is on disk, so the worker keeps it and tries again.
  bool addPrintRecord(const QString& record) override;
  bool addUploadRecord(const QString& record) override;
  bool addFileTransfer(const UploadTask& task) override;

  // The state writer's refresh of the photos' items (by file name) from the photo list: pflag,
  // Frame and ColorIndex. Only a value that changed makes the next SaveIfChanged write.
  void RefreshFileTransfers(const QList<PhotoRecord>& photos);

  [[nodiscard]] int fileTransferCount() const;
  [[nodiscard]] int printRecordCount() const;
  [[nodiscard]] int uploadRecordCount() const;
  [[nodiscard]] TFtpInfo ftp() const;
  [[nodiscard]] QString mid() const;
  [[nodiscard]] QString pwd() const;

  // What Load read, in document order. Tasks whose LocalFile or Frame would lead out of the
  // store folder are not among the tasks; they are counted (and logged) as refused.
  [[nodiscard]] QList<UploadTask> loadedTasks() const;
  [[nodiscard]] int refusedTaskCount() const;
  [[nodiscard]] QStringList loadedPrintRecords() const;
  // Whether the store holds this print record now (loaded or added since), by its text.
  [[nodiscard]] bool HoldsPrintRecord(const QString& record) const;
  [[nodiscard]] QStringList loadedUploadRecords() const;

  // The offline tool removes what it has sent (first match, case-insensitive); true when found.
  bool RemoveFileTransfer(const QString& fileName);
  bool RemoveUploadRecord(const QString& fileNo);
  bool RemovePrintRecord(const QString& record);

  // For the export: each photo item's LocalFile and frame path relative to the store folder.
  struct ExportItem {
    QString localFile;
    QString frame; // empty for none
  };
  [[nodiscard]] QList<ExportItem> exportItems() const;

  // The offline tool holds data.xml while it runs so that the station's saves leave it alone;
  // the store's own saves take the hold over to the new file.
  void holdFile();
  void releaseFile();

private:
  XmlElement& list(const QString& name);
  [[nodiscard]] const XmlElement& list(const QString& name) const;
  XmlElement& appendRecord(const QString& listName, const QString& record);
  [[nodiscard]] bool holdsRecordLocked(const QString& listName, const QString& record) const; // m_lock held
  void appendUploadRecordOnce(const QString& record);                                         // m_lock held
  SaveResult saveLocked(const QString& path, bool copyTool, bool clear);
  bool handOver(const std::function<bool()>& append, const QString& listName);
  void log(const QString& action, bool success) const;
  void readLists(bool readSoftInfo);
  [[nodiscard]] std::optional<QString> relativePhotoPath(const QString& localFile) const;

  Options m_options;
  QString m_folder;
  mutable QMutex m_lock;
  XmlElement m_root;
  bool m_unsaved = false;
  std::optional<FileWriteLock> m_hold;
  // After Load
  QList<UploadTask> m_tasks;
  int m_refused = 0;
  QStringList m_printRecords;
  QStringList m_uploadRecords;
};
