#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>

struct PhotoRecord;

// What the print commands ask of the rest of the station. Each subsystem fills its hooks
// when it is wired in; an empty hook means "nothing there" (no page cells, no uploads, no
// state writer). All hooks are called on the UI thread.
struct PrintFlowHooks {
  // Thumbnail pages
  std::function<QList<int>()> visiblePhotoIndexes; // photo index of each visible cell, in cell order; -1 empty
  std::function<void(int cell)> clearCell;         // disable the cell's "照片" button, its copies edit to "0"
  std::function<int()> currentGroup;               // the group shown (photos' Tag)
  // RefreshCommandStates (recount, keep, hide) and the group counters reset, after a request.
  std::function<void()> refreshCommandStates;
  // AutoDeletePhoto: take the printed photo out of PhotoList and free it (its files stay).
  std::function<void(int photoIndex)> removePrintedPhoto;

  // Photo import and upload rules
  std::function<void(PhotoRecord&)> uploadPrintedPhoto; // upload rule for printed photos
  std::function<void(PhotoRecord&)> uploadRemovedPhoto; // upload rule for removed photos
  std::function<void()> notifyStateWriter;
  std::function<void()> updateFtpProgressMaximum;       // pbFTPTrans maximum = FTP queue length

  // Shell
  std::function<void(bool enabled)> enablePrintAccounts; // btnPrintAccounts
  // "打印书签" with a template bookmark style: the bookmark dialog (modal).
  std::function<void()> openBookmarkDialog;
  // "打印证照": the ID-photo dialog (modal).
  std::function<void()> openThumbPrintDialog;

  // Where the package picker opens: its top-left corner on the screen for its size.
  using Placement = std::function<QPoint(const QSize& dialogSize)>;
  // The package picker: nullopt when cancelled, else the chosen package index or -1 for
  // none. Default: TfrmSelPrintPackage over PrintPackages(), placed as asked.
  std::function<std::optional<int>(const Placement& place)> pickPackage;
};
