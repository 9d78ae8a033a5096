/*
 * Connects the preview with the thumbnail pages and the print flow: it fills the hooks with
 * lambdas, builds the preview from them and then puts its exec() behind the pages' openPreview
 * hook. The lambdas hold references to the window and its parts, which must therefore outlive the
 * preview. pickExtraCost and addLog stay empty, so the controller uses its own dialog and AddLog.
 */
#include "preview/PreviewInstaller.h"

#include "ClientConfig.h"
#include "PhotoList.h"
#include "pages/FrameStrip.h"
#include "pages/PageController.h"
#include "pages/ThumbnailFile.h"
#include "pages/ThumbnailGrid.h"
#include "pages/ThumbnailPages.h"
#include "preview/TfrmPreview.h"
#include "printflow/PrintFlow.h"
#include "shell/TfrmMain.h"

#include <QScreen>

TfrmPreview* InstallPreview(TfrmMain& window) {
  ThumbnailPages& pages = window.pages();
  PrintFlow& flow = window.printFlow();

  PreviewHooks hooks;
  hooks.currentGroup = [&pages] { return pages.pages().state().CurrentGroup; };
  hooks.frameFiles = [&pages] { return pages.frameStrip().frameFiles(); };
  hooks.printPhoto = [&flow, &window](int photoIndex) {
    // The package picker, when packages apply, opens in the middle of the screen.
    const auto centred = [&window](const QSize& dialogSize) {
      const QRect screen = window.screen() != nullptr ? window.screen()->geometry() : QRect(0, 0, 800, 600);
      return screen.center() - QPoint(dialogSize.width() / 2, dialogSize.height() / 2);
    };
    return flow.printCell(photoIndex, ClientConfig().OnlyPrintDownloadReceipt ? 1 : 0, centred);
  };
  hooks.journalPhoto = [&pages](const PhotoRecord& photo) {
    // Looked up at each call, so a journal hook set after the installation is still used.
    if (pages.hooks().journalPhoto) {
      pages.hooks().journalPhoto(photo);
    }
  };
  hooks.releaseDeletedPhoto = [&pages](const QString& folder) { pages.releaseDeletedPhoto(folder); };
  hooks.photoFileChanged = [&pages](PhotoRecord& photo) {
    if (auto made = CreateThumbnail(photo.FileName, photo.ThumbName, pages.CellSize())) {
      photo.Scale = made->scale;
    }
    // The new thumbnail has the same name as the old one, so a cached picture would go on being
    // shown unless it is forgotten.
    pages.pages().grid().thumbnails().forget(photo.ThumbName);
  };
  hooks.notifyStateWriter = [&pages] { pages.pages().NotifyStateWriter(); };

  auto* preview = new TfrmPreview(PhotoList(), std::move(hooks), window.prompter(), {}, &window);
  pages.hooks().openPreview = [preview](int photoIndex, const QString&) { return preview->exec(photoIndex); };
  return preview;
}
