#pragma once

#include "ExtraCost.h"
#include "pages/PageState.h"

#include <QList>

#include <functional>

class TPhotoList;
struct PhotoRecord;

// The thumbnail pages' rules on the photo list, without widgets: which photos a page shows,
// the counters, paging, and the changes the page commands make to the selected photos.
// It works on the list and the state it is given; both belong to the UI thread, and so
// does the model. afterEach callbacks run after each photo (the window lets pending
// events through there).
class ThumbPageModel final {
public:
  ThumbPageModel(TPhotoList& photos, PageState& state) : m_photos(photos), m_state(state) {}

  [[nodiscard]] TPhotoList& photos() const { return m_photos; }
  [[nodiscard]] PageState& state() const { return m_state; }

  // Whether the photo at index belongs to the current group.
  [[nodiscard]] bool inGroup(int index) const;
  // List indices of the photos page shows, at most Layout of them, in cell order.
  [[nodiscard]] QList<int> pageIndices(int page) const;
  // The first photo of the current group at or after list index from, or -1.
  [[nodiscard]] int nextGroupPhoto(int from) const;

  // Counts the current group's photos, selected photos and selected copies into the state;
  // with clearSelection every photo of the group is deselected first.
  void recount(bool clearSelection);
  // Pages the current group's photos by Layout and keeps CurrentPage in range (0 without
  // pages).
  void repage();
  // Moves CurrentPage by step, clamped to the pages; false when there is no page.
  bool movePage(int step);

  // Selects (or deselects) every photo of the current group, counting as it goes.
  // afterEach gets the photo's index.
  void setGroupSelected(bool selected, const std::function<void(int index)>& afterEach = {});
  // Turns every selected photo of the current group one quarter (step -1 left, +1 right).
  void rotateSelected(int step, const std::function<void(int index)>& afterEach = {});
  // Gives every selected photo of the current group the paper and copies.
  void applyToSelected(int paper, int copies);
  // Gives every selected photo of the current group the extra-cost items.
  void applyExtraCostToSelected(const TExtaCostArray& items);
  // Every selected photo of the whole list gets the frame (or none) / the colour template.
  void setFrameOfSelected(const QString& framePath);
  void setColorIndexOfSelected(int colorIndex);

  // Removes photos of the current group from the list, walking from the end: the selected
  // ones, or all of them when selectedOnly is false. beforeRemove sees each record just
  // before it is freed (the upload rule for removed photos); afterEach runs after each
  // removal. Returns the number removed. Batch counts are not touched: files stay on disk.
  int removeGroupPhotos(bool selectedOnly, const std::function<void(PhotoRecord&)>& beforeRemove,
                        const std::function<void()>& afterEach = {});

private:
  TPhotoList& m_photos;
  PageState& m_state;
};
