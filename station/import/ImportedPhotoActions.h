#pragma once

#include "import/ImportHandOvers.h"
#include "import/ImportSession.h"
#include "import/ImportWindow.h"
#include "MessagePayload.h"
#include "import/PhotoImportStep.h"
#include "import/PhotoUploadRules.h"
#include "import/PhotographerPrompt.h"

#include <QSize>

class IPageRefresh;
struct PhotoRecord;

// What happens on the UI thread when a photo reaches the photo list: one from the import
// worker (WM_PHOTO_IMPORTED), one file of the watched folder, or one restored from the
// journal (WM_RECOVER_ITEM). The list and the batches belong to the UI thread; the list
// changes under PhotoLibraryLock() because workers may read it under that lock.
// Owned by the import controller.
class ImportedPhotoActions final {
public:
  ImportedPhotoActions(ImportSession& session, ImportWindow& window, IPageRefresh* pages,
                       const ImportHandOvers& handOvers, const ImportLogging& log, PhotographerPrompt& prompt,
                       PhotoUploadRules& uploads);

  // WM_PHOTO_IMPORTED: takes the sent record's contents into the list, then the per-photo
  // actions in their order and the page refresh.
  void onPhotoImported(const MessagePayload& payload);
  // Imports one file of the watched folder. False when it could not be imported (logged).
  bool importWatchedFile(const QString& path);
  // WM_RECOVER_ITEM: takes the restored record's contents into the list.
  void onRecoverItem(const MessagePayload& payload);
  void setPages(IPageRefresh* pages) { m_pages = pages; }

private:
  // A restored photo's printed marker, from the local print rows of its photo.
  void markPrintedFromLocalRows(PhotoRecord& restored) const;
  // Ends the interrupted import of a restored photo's source.
  void settlePendingImport(const PhotoRecord& restored) const;
  // Automatic printing; true when the photo went to the print queue.
  bool autoPrint(PhotoRecord& photo, bool emptyReceiptListFirst, bool frameAgain);
  static void applyTurnAndFrame(PhotoRecord& photo);
  void setStatus(StatusPanel panel, const QString& text) const;
  void log(const QString& action, bool success = true, const QString& reason = {}) const;
  void updateTransferMaximum() const;

  ImportSession& m_session;
  ImportWindow& m_window;
  IPageRefresh* m_pages; // null without thumbnail pages
  const ImportHandOvers& m_handOvers;
  const ImportLogging& m_log;
  PhotographerPrompt& m_prompt;
  PhotoUploadRules& m_uploads;
};
