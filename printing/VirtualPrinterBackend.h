#pragma once

#include "PrinterBackend.h"
#include "VirtualPrinter.h"

#include <QMutex>

#include <optional>

// The printers of a virtual-printers.ini file (see VirtualPrinter for its keys). Every
// query looks at the file: an edited file (new inode, time or size) is read again, so
// edits apply at once. The parsed file is kept under m_lock; writes go through
// ProfileFile::update, which serialises them and replaces the file atomically.
class VirtualPrinterBackend final : public PrinterBackend {
public:
  explicit VirtualPrinterBackend(QString iniPath);

  // The file in the program folder.
  [[nodiscard]] static QString defaultIniPath();

  [[nodiscard]] const QString& iniPath() const { return m_iniPath; }

  [[nodiscard]] QStringList printerNames() const override;
  // The printer named by [Settings] Default when it is one of this file's printers.
  [[nodiscard]] QString defaultPrinterName() const override;
  // Records a virtual printer as the default; false for a name the file does not list.
  bool setDefaultPrinter(const QString& name) override;
  // Forgets the recorded default (another backend's printer became the default).
  bool clearDefaultPrinter();
  [[nodiscard]] QString driverName(const QString& printer) const override;
  [[nodiscard]] QList<PaperForm> paperForms(const QString& printer) const override;
  [[nodiscard]] PaperCapabilities paperCapabilities(const QString& printer) const override;
  [[nodiscard]] int mediaRemaining(const QString& printer) const override;
  [[nodiscard]] int printResolution(const QString& printer) const override;
  [[nodiscard]] PrinterState printerState(const QString& printer) const override;
  // The printer's jobs.jsonl: a job line of this printer whose document names the job.
  [[nodiscard]] SpoolerJobLookup findJob(const QString& printer, const QString& jobId) const override;
  [[nodiscard]] std::unique_ptr<IPrintDocument> beginDocument(const QString& printer, const QString& documentName,
                                                              int copies, const QString& paperKey = {}) override;

private:
  struct Snapshot {
    QList<VirtualPrinter> printers;
    QString defaultName;
  };
  [[nodiscard]] Snapshot snapshot() const;
  [[nodiscard]] QList<VirtualPrinter> readPrinters() const { return snapshot().printers; }
  [[nodiscard]] std::optional<VirtualPrinter> find(const QString& printer) const;
  static void useMedia(const QString& iniPath, const QString& section, int prints);

  QString m_iniPath;
  mutable QMutex m_lock;
  mutable QByteArray m_fileIdentity; // device, inode, time and size of the file m_cached came from
  mutable Snapshot m_cached;
};
