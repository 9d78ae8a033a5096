#include "ComposerPhotoJobPrinter.h"

#include "ComposeSettings.h"
#include "CpusbxpmLibrary.h"
#include "FolderListing.h"
#include "PageComposer.h"
#include "PaperFormMatch.h"
#include "PhotoLoader.h"
#include "PrintTask.h"
#include "PrinterQueries.h"

#include <QFileInfo>

namespace {

QString folderNameOf(const PrintTask& task) { return LastFolderName(QFileInfo(task.PhotoPath).path()); }

} // namespace

ComposerPhotoJobPrinter::ComposerPhotoJobPrinter(std::shared_ptr<PrinterBackend> backend,
                                                 std::shared_ptr<CpusbxpmLibrary> mediaLibrary, AddLogFunction addLog)
    : m_backend(std::move(backend)), m_mediaLibrary(std::move(mediaLibrary)), m_addLog(std::move(addLog)) {}

std::optional<QImage> ComposerPhotoJobPrinter::loadPhoto(const PrintTask& task) {
  ImageResult<QImage> photo = LoadPhotoForPrint(task.PhotoPath, task.Rotation, task.ColorTemplateIndex);
  if (!photo.has_value()) {
    qWarning("Photo %s cannot be loaded for printing: %s", qPrintable(task.PhotoPath),
             qPrintable(photo.error().reason));
    return std::nullopt;
  }
  return std::move(*photo);
}

tl::expected<void, QString> ComposerPhotoJobPrinter::checkPrinter(const PrintTask& task) {
  if (ComposeSettings::fromClientConfig().AutoExport) {
    return {}; // exported as files: no printer involved
  }
  const auto form = PrinterFormForPaper(*m_backend, task.PrinterName, task.PaperIndex);
  if (!form) {
    return tl::unexpected(form.error());
  }
  return {};
}

tl::expected<void, QString> ComposerPhotoJobPrinter::printSingle(const PrintTask& task, QImage& photo) {
  const ComposeEnvironment environment{m_backend.get(), ComposeSettings::fromClientConfig(), m_addLog};
  return ComposeAndPrintSingle(environment, task.PrinterName, task.PaperIndex, task.Copies, folderNameOf(task),
                               task.FramePath, PhotoNumberOf(task), photo);
}

tl::expected<void, QString> ComposerPhotoJobPrinter::printCombined(const QString& printerName,
                                                                   QList<LoadedPhoto>& photos) {
  TPrintInfoArray infos;
  for (LoadedPhoto& photo : photos) {
    TPrintInfo info;
    info.Bitmap = std::move(photo.bitmap);
    info.PrinterName = photo.task->PrinterName;
    info.PhotoNumber = PhotoNumberOf(*photo.task);
    info.FramePath = photo.task->FramePath;
    info.FolderName = folderNameOf(*photo.task);
    info.Copies = photo.task->Copies;
    info.PaperIndex = photo.task->PaperIndex;
    infos.append(std::move(info));
  }
  const ComposeEnvironment environment{m_backend.get(), ComposeSettings::fromClientConfig(), m_addLog};
  return ComposeAndPrintCombined(environment, printerName, infos);
}

int ComposerPhotoJobPrinter::mediaRemaining(const QString& printerName) {
  return GetMediaRemaining(*m_backend, m_mediaLibrary.get(), printerName);
}
