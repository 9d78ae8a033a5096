/*
 * Carries a print task from photo file to printed page by joining the photo loader, the page
 * composers and the printer backend. Loading first works out the page size so that the photo can
 * be decoded to suit it; printing then hands the bitmap, a job title and fresh settings to a
 * composer. With AutoExport on, the page size comes from the paper table and the export DPI, and
 * both the printer check and the job lookup finish without asking the backend.
 */
#include "ComposerPhotoJobPrinter.h"

#include "ComposeSettings.h"
#include "CpusbxpmLibrary.h"
#include "FolderListing.h"
#include "PageComposer.h"
#include "PageLayout.h"
#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "PaperFormMatch.h"
#include "PhotoLoader.h"
#include "PrintTask.h"
#include "PrinterBackend.h"
#include "PrinterQueries.h"

#include <QFileInfo>

#include <cmath>

namespace {

// path() drops the file name first, so for "/a/b/c.jpg" the folder name is taken from "/a/b".
QString folderNameOf(const PrintTask& task) { return LastFolderName(QFileInfo(task.PhotoPath).path()); }

// The page the task's photo will be composed on, in device pixels, as far as it is known
// before printing; an invalid size when it is not.
QSize pageForTask(PrinterBackend& backend, const PrintTask& task, const ComposeSettings& settings) {
  // This check also guards the table access below, which does no range checking of its own.
  if (!IsValidPaperIndex(task.PaperIndex)) {
    return {};
  }
  // An export has no printer form to measure, so the page is the paper's nominal size at
  // ExportDPI. A DPI of zero or less gives a default QSize, which counts as invalid.
  if (settings.AutoExport) {
    const PaperDimension paper = PaperDimensions[static_cast<std::size_t>(task.PaperIndex)];
    return settings.ExportDPI > 0 ? QSize(InchesToPixels(paper.shortSide, settings.ExportDPI),
                                          InchesToPixels(paper.longSide, settings.ExportDPI))
                                  : QSize();
  }
  const int dpi = backend.printResolution(task.PrinterName);
  const auto form = PrinterFormForPaper(backend, task.PrinterName, task.PaperIndex);
  if (dpi <= 0 || !form) {
    return {};
  }
  // An inch is 254 tenths of a millimetre. At 300 dpi, 1016 tenths give exactly 1200 pixels, while
  // 1020 give 1204.7 and are rounded up to 1205, so the page is not estimated too small.
  const auto pixels = [dpi](int tenthMm) { return static_cast<int>(std::ceil(tenthMm * dpi / 254.0)); };
  return {pixels(form->sizeTenthMm.width()), pixels(form->sizeTenthMm.height())};
}

} // namespace

ComposerPhotoJobPrinter::ComposerPhotoJobPrinter(std::shared_ptr<PrinterBackend> backend,
                                                 std::shared_ptr<CpusbxpmLibrary> mediaLibrary, AddLogFunction addLog)
    : m_backend(std::move(backend)), m_mediaLibrary(std::move(mediaLibrary)), m_addLog(std::move(addLog)) {}

std::optional<QImage> ComposerPhotoJobPrinter::loadPhoto(const PrintTask& task) {
  // Decoded only as large as its page needs: a sheet uses a fifth of a camera photo's pixels.
  const ComposeSettings settings = ComposeSettings::fromClientConfig();
  const QSize page = pageForTask(*m_backend, task, settings);
  PhotoPixelsNeeded needed;
  if (page.isValid()) {
    // The lambda captures its values by copy and so does not depend on the task or settings
    // staying alive. When the page is unknown, needed keeps its default value and no page-derived
    // size reaches the loader.
    needed = [page, paperIndex = task.PaperIndex, printMode = settings.PrintMode](QSize units) {
      return PhotoPixelsForPage(units, page, paperIndex, printMode);
    };
  }
  ImageResult<QImage> photo = LoadPhotoForPrint(task.PhotoPath, task.Rotation, task.ColorTemplateIndex, needed);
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
  // Only the existence of a matching form matters here; the reason for a missing one is passed on
  // to the caller unchanged.
  const auto form = PrinterFormForPaper(*m_backend, task.PrinterName, task.PaperIndex);
  if (!form) {
    return tl::unexpected(form.error());
  }
  return {};
}

tl::expected<void, QString> ComposerPhotoJobPrinter::printSingle(const PrintTask& task, QImage& photo) {
  // The environment gets a plain pointer to the backend; m_backend keeps the object alive for the
  // length of the call.
  ComposeEnvironment environment{m_backend.get(), ComposeSettings::fromClientConfig(), m_addLog};
  environment.documentName = PrintJobTitle(PhotoNumberOf(task), {task.JobId});
  return ComposeAndPrintSingle(environment, task.PrinterName, task.PaperIndex, task.Copies, folderNameOf(task),
                               task.FramePath, PhotoNumberOf(task), photo);
}

tl::expected<void, QString> ComposerPhotoJobPrinter::printCombined(const QString& printerName,
                                                                   QList<LoadedPhoto>& photos) {
  TPrintInfoArray infos;
  QStringList jobIds;
  for (LoadedPhoto& photo : photos) {
    jobIds.append(photo.task->JobId);
    TPrintInfo info;
    // The bitmap is moved out to avoid holding a second reference to a large image. Callers must
    // not rely on the pictures in photos afterwards, even when printing fails.
    info.Bitmap = std::move(photo.bitmap);
    info.PrinterName = photo.task->PrinterName;
    info.PhotoNumber = PhotoNumberOf(*photo.task);
    info.FramePath = photo.task->FramePath;
    info.FolderName = folderNameOf(*photo.task);
    info.Copies = photo.task->Copies;
    info.PaperIndex = photo.task->PaperIndex;
    infos.append(std::move(info));
  }
  ComposeEnvironment environment{m_backend.get(), ComposeSettings::fromClientConfig(), m_addLog};
  // first() needs a non-empty list. The title combines the first photo's number with the job ids
  // of all photos on the page, in list order.
  if (!infos.isEmpty()) {
    environment.documentName = PrintJobTitle(infos.first().PhotoNumber, jobIds);
  }
  return ComposeAndPrintCombined(environment, printerName, infos);
}

SpoolerJobLookup ComposerPhotoJobPrinter::findSubmittedJob(const PrintTask& task) {
  // An empty SubmittedTo ends the search at once. Otherwise the lookup goes to the printer
  // recorded there, not to the task's PrinterName.
  if (task.SubmittedTo.isEmpty()) {
    return SpoolerJobLookup::NotFound;
  }
  if (ComposeSettings::fromClientConfig().AutoExport) {
    // Exported as files: no spooler keeps a history, and writing the file again is harmless.
    return SpoolerJobLookup::NotFound;
  }
  return m_backend->findJob(task.SubmittedTo, task.JobId);
}

int ComposerPhotoJobPrinter::mediaRemaining(const QString& printerName) {
  return GetMediaRemaining(*m_backend, m_mediaLibrary.get(), printerName);
}
