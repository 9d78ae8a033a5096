/*
 * Creates the thumbnail pages and links them with the main window in both directions through
 * callbacks. The window's controls are first copied into a PagesUi, from which the pages are
 * built. The pages then get hooks that ask for the window's state, the import and the local
 * database, while the window gets hooks that call into the pages. Work that must wait for startup
 * or shutdown is queued as numbered steps instead of being done here. The callbacks hold plain
 * references and pointers, so they rely on the window, the pages and the import still existing
 * when they run.
 */
#include "pages/PagesInstaller.h"

#include "ClientConfig.h"
#include "ColorTemplateList.h"
#include "import/ImportController.h"
#include "ImportWorkerFlag.h"
#include "shell/MainWindowUi.h"
#include "pages/PageController.h"
#include "PhotoList.h"
#include "pages/PagesImportBridge.h"
#include "shell/TfrmMain.h"
#include "shell/ThumbArea.h"
#include "pages/ThumbRegeneration.h"
#include "pages/PhotoSearch.h"
#include "pages/ThumbnailPages.h"
#include "records/LocalRecordDatabase.h"

namespace {

// Copies pointers only, so the window must have created its controls before this runs; a control
// still null here stays null in the pages.
PagesUi pagesUiOf(TfrmMain& window) {
  MainWindowUi& ui = window.ui();
  const ThumbListUi& left = ui.thumbs;
  const RightPanelUi& right = ui.right;
  PagesUi pages;
  pages.window = &window;
  pages.pnlList = left.pnlList;
  pages.sScrollBar = left.sScrollBar;
  pages.pnlGroupBtton = left.pnlGroupBtton;
  pages.btnAll = left.btnAll;
  pages.btnAddGroup = left.btnAddGroup;
  pages.btnDelGroup = left.btnDelGroup;
  pages.pnlPage = left.pnlPage;
  pages.btnSelectAll = left.btnSelectAll;
  pages.btnPrevPage = left.btnPrevPage;
  pages.btnNext = left.btnNext;
  pages.btnLRotate = left.btnLRotate;
  pages.btnRRotate = left.btnRRotate;
  pages.btnAddToGroup = left.btnAddToGroup;
  pages.btnDelete = left.btnDelete;
  pages.btnSearch = left.btnSearch;
  pages.btnPrintThumb = left.btnPrintThumb;
  pages.pnlFrame = right.pnlFrame;
  pages.frameImages = right.frameImages;
  pages.btnPrevFrame = right.btnPrevFrame;
  pages.btnNextFrame = right.btnNextFrame;
  pages.pnlAdjust = right.pnlAdjust;
  pages.colorButtons = right.colorButtons;
  pages.btnColorPrev = right.btnColorPrev;
  pages.btnColorNext = right.btnColorNext;
  pages.lblColorTemplate = right.lblColorTemplate;
  pages.btnReset = right.btnReset;
  // Sliders and labels are listed in the same order, red, green, blue, contrast, brightness, so
  // that one index reaches a slider and its label. Change both lines together.
  pages.trackBars = {right.tckbrRed, right.tckbrGreen, right.tckbrBlue, right.tckbrConstrast, right.tckbrBrightness};
  pages.trackLabels = {right.lblR, right.lblG, right.lblB, right.lblConstrast, right.lblBrightness};
  pages.layoutButtons = right.layoutButtons;
  pages.chkPrintQrcode = right.chkPrintQrcode;
  pages.pnlPrintAll = right.pnlPrintAll;
  pages.btnPrintCurrentPage = right.btnPrintCurrentPage;
  pages.btnPrintSelect = right.btnPrintSelect;
  pages.btnPrintBookMark = right.btnPrintBookMark;
  pages.pbOfflineData = ui.pbOfflineData;
  pages.pbFTPTrans = right.pbFTPTrans;
  return pages;
}

} // namespace

ThumbnailPages* InstallPages(TfrmMain& window, ImportController* import) {
  // The window is the parent and deletes the pages, so the returned pointer must not be deleted by
  // the caller.
  auto* pages = new ThumbnailPages(pagesUiOf(window), PhotoList(), &window);

  PagesHooks& hooks = pages->hooks();
  // Read at each call, so the pages see the current import state and not the one at installation.
  hooks.importBusy = [&window] { return window.state().importBusy; };
  hooks.importWorkerAlive = [] { return ImportWorkerAlive(); };
  // Without an import the upload hook stays unset and no bridge is made.
  if (import != nullptr) {
    hooks.uploadRemovedPhoto = [import](PhotoRecord& photo) { import->uploadRules().photoRemoved(photo); };
    // The pointer is not kept: the bridge makes itself a child of the pages, which delete it, and
    // its constructor registers it with the import.
    new PagesImportBridge(*pages, *import);
  }

  pages->search().printedMarkers = [&window](const QStringList& photoPaths) {
    const LocalRecordDatabase* database = window.database();
    // Without a database the answer is an empty set, so the search marks no loaded photo as
    // printed.
    return database != nullptr ? database->printedToday(photoPaths) : QSet<QString>();
  };

  ShellHooks& shell = window.hooks();
  shell.pageCount = [pages] { return pages->pageCount(); };
  shell.rebuildGrid = [pages] { pages->rebuildGrid(); };
  shell.refillCurrentPage = [pages] { pages->refillCurrentPage(); };
  shell.deleteSelectedByKey = [pages] { pages->deleteSelectedPhotos(); };
  shell.deleteGroupPhotos = [pages] { pages->deleteGroupPhotos(); };
  shell.deselectGroup = [pages] { pages->deselectGroup(); };
  shell.undoGroupMoves = [pages] { pages->undoGroupMoves(); };
  shell.dissolveGroups = [pages] { pages->dissolveGroups(); };
  shell.colorTemplateCount = [pages] { return pages->colorTemplateCount(); };
  shell.currentGroup = [pages] { return pages->pages().state().CurrentGroup; };
  shell.externalPrograms.regenerateSelectedThumbnails = [pages] { pages->regenerateSelectedThumbnails(); };
  shell.settings.settingsClosed.push_back([pages](const SettingsAccess::Change& change) {
    // Compares the layout now in the configuration with the one before the change, so the new
    // settings must already be stored when this runs. An unchanged layout leaves the grid and the
    // buttons alone.
    if (const int layout = ClientConfig().Layout; layout != change.oldLayout) {
      pages->pages().applyLayout(layout);
      pages->spreadButtons();
    }
    if (change.framePathChanged) {
      pages->reloadFrames();
    }
    pages->reloadColorTemplates();
    // Comes last so that the page is filled after the layout, frames and templates have been
    // brought up to date.
    pages->refillCurrentPage();
  });

  window.createSteps().add(8, QStringLiteral("frame strip"), [pages] { pages->reloadFrames(); });
  // The template list is loaded before the pages are told to reload from it.
  window.createSteps().add(24, QStringLiteral("colour templates"), [pages] {
    LoadColorTemplates();
    pages->reloadColorTemplates();
  });
  // Before the photo records are freed: the search and the regeneration refer to them.
  window.destroySteps().add(1, QStringLiteral("stop the photo search and thumbnail regeneration"),
                            [pages] { pages->shutdown(); });
  // Numbered after the shutdown in step 1, so the pages have stopped their work before the
  // templates go.
  window.destroySteps().add(7, QStringLiteral("free the colour templates"), [] { FreeColorTemplates(); });
  return pages;
}
