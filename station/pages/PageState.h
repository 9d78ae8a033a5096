#pragma once

#include "PageStarts.h"

#include <QString>

// Where the thumbnail pages stand: the layout, the shown group and page, the counters of
// the shown group, and the choices of the frame and colour template strips. Owned by the
// page controller; UI thread only.
struct PageState {
  int Layout = 1;          // thumbnails per page
  int CurrentGroup = 0;    // group number shown, 0 = photos without a group
  int CurrentPage = 0;     // 0 .. PageCount - 1
  PageSplit Pages;         // pages of the current group's photos
  int GroupCount = 0;      // photos of the current group
  int SelectedCount = 0;   // selected photos of the current group
  int SelectedCopies = 0;  // sum of Copies of those photos
  bool SelectAllState = false; // what the next select-all press does: false selects
  int RangeAnchor = -1;    // cell position a Shift click extends from, -1 none
  QString SelectedFrame;   // frame path chosen in the frame strip, empty none
  int SelectedTemplate = -1; // colour template chosen in the strip, -1 none

  [[nodiscard]] int PageCount() const { return Pages.pageCount; }
};
