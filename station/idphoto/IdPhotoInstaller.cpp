/*
 * Plugs two dialog openers into the print flow's hooks. When a hook is called, it gathers the
 * selected photos of the current group, takes a snapshot of the settings and runs its dialog
 * modally on the stack. Changes made in a dialog come back through a callback, which writes them
 * into the shared configuration and saves it.
 */
#include "idphoto/IdPhotoInstaller.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "idphoto/TfrmBookMarkPrint.h"
#include "idphoto/TfrmThumbPrint.h"
#include "IdSheetLayout.h"
#include "PhotoList.h"
#include "PhotoStoreNames.h"
#include "printflow/PrintFlow.h"
#include "ProgramFolder.h"
#include "ThumbTemplates.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {

// The selected photos of the shown group, in photo-list order.
QList<const PhotoRecord*> selectedOfGroup(int group) {
  // The pointers are borrowed: the photo list owns the records, and the lock is held only for this
  // walk. Use them at once and do not keep them.
  QList<const PhotoRecord*> records;
  QMutexLocker lock(&PhotoLibraryLock());
  for (const auto& record : PhotoList()) {
    if (record->Selected && record->Tag == group) {
      records.append(record.get());
    }
  }
  return records;
}

void saveSettings(const TClientConfig& changed) {
  // Copies just the fields the ID-photo dialog changes. It works on a snapshot, so writing the
  // whole configuration back would undo changes made elsewhere meanwhile.
  EditClientConfig([&changed](TClientConfig& config) {
    config.ThumbPrintData = changed.ThumbPrintData;
    config.ThumbTemplateIndex = changed.ThumbTemplateIndex;
    config.ThumbPrintQrcode = changed.ThumbPrintQrcode;
    config.ThumbQRCodeSize = changed.ThumbQRCodeSize;
    config.ThumbQrcodePrintMode = changed.ThumbQrcodePrintMode;
    config.ThumbAutoFill = changed.ThumbAutoFill;
  });
  SaveConfig();
}

} // namespace

void InstallIdPhotoDialogs(QWidget& window, PrintFlow& flow, std::shared_ptr<PrinterBackend> backend) {
  PrintFlowHooks& hooks = flow.hooks();
  // The window and the flow are captured by reference and must outlive the hook; the backend is
  // captured by value, which shares its ownership.
  hooks.openBookmarkDialog = [&window, &flow, backend] {
    // Without a currentGroup hook, group 0 is used.
    const int group = flow.hooks().currentGroup ? flow.hooks().currentGroup() : 0;
    QStringList photos;
    for (const PhotoRecord* record : selectedOfGroup(group)) {
      photos << record->FileName;
    }
    TfrmBookMarkPrint dialog(backend, photos, ClientConfigSnapshot().BookMark,
                             [](const TBookMarkData& changed) {
                               EditClientConfig([&changed](TClientConfig& config) { config.BookMark = changed; });
                               SaveConfig();
                             },
                             &window);
    dialog.exec();
  };
  hooks.openThumbPrintDialog = [&window, &flow, backend] {
    const int group = flow.hooks().currentGroup ? flow.hooks().currentGroup() : 0;
    const TClientConfig settings = ClientConfigSnapshot();
    ThumbPrintContext context;
    context.backend = backend;
    context.settings = settings;
    QList<IdSheetPhoto> photos;
    for (const PhotoRecord* record : selectedOfGroup(group)) {
      // Only the last suffix is dropped: "0012.jpg" gives "0012", and its QR picture is then
      // "0012_qrcode.jpg" in the record's store folder.
      const QString number = QFileInfo(record->FileName).completeBaseName();
      photos.append(IdSheetPhoto{record->FileName, record->Angle, record->ColorIndex, record->FrameName,
                                 PhotoStoreFolder() + record->Folder + QLatin1Char('/') + number +
                                     QStringLiteral("_qrcode.jpg"),
                                 number});
    }
    // mid() on an empty list gives an empty list, so no selection needs no special case.
    context.photos = settings.OnlyOneThumb ? photos.mid(0, 1) : photos;
    context.templatesPath = ThumbTemplatePath();
    context.templates = LoadThumbTemplates(context.templatesPath, settings.ThumbPrintData);
    context.save = saveSettings;
    context.sheetPrinted = [&flow](const QString& firstPhoto, const TThumbTemplate& used, const QString& printer) {
      flow.accountIdPhotoSheet(firstPhoto, used.name, printer);
    };
    TfrmThumbPrint dialog(std::move(context), &window);
    dialog.exec();
  };
}
