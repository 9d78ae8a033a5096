#pragma once

#include "OperationLog.h"
#include "IPhotoJobPrinter.h"

#include <functional>
#include <memory>

class CpusbxpmLibrary;
class PrinterBackend;

// The station's photo printing for the print thread: the photo loader, the page composers
// on the printer backend with the composer settings of the configuration (read again for
// every job, so a changed setting applies to the next print), and the media count from the
// Mitsubishi library or the printer's spooler. Runs on the print thread; the backend and the
// library are thread-safe.
class ComposerPhotoJobPrinter final : public IPhotoJobPrinter {
public:

  // mediaLibrary may be null; addLog empty means the operation log.
  ComposerPhotoJobPrinter(std::shared_ptr<PrinterBackend> backend, std::shared_ptr<CpusbxpmLibrary> mediaLibrary,
                          AddLogFunction addLog = {});

  [[nodiscard]] std::optional<QImage> loadPhoto(const PrintTask& task) override;
  [[nodiscard]] tl::expected<void, QString> checkPrinter(const PrintTask& task) override;
  [[nodiscard]] tl::expected<void, QString> printSingle(const PrintTask& task, QImage& photo) override;
  [[nodiscard]] tl::expected<void, QString> printCombined(const QString& printerName,
                                                          QList<LoadedPhoto>& photos) override;
  [[nodiscard]] SpoolerJobLookup findSubmittedJob(const PrintTask& task) override;
  [[nodiscard]] int mediaRemaining(const QString& printerName) override;

private:
  std::shared_ptr<PrinterBackend> m_backend;
  std::shared_ptr<CpusbxpmLibrary> m_mediaLibrary;
  AddLogFunction m_addLog;
};
