/*
 * Filters one shared photo list by the current group's Tag and turns the result into counters,
 * pages and bulk edits. After the list or the group changes, recount has to run before repage,
 * because repage works from the GroupCount that recount stores. Only recount and setGroupSelected
 * write the selection counters, so after applyToSelected or removeGroupPhotos they keep their old
 * values until the next recount.
 */
#include "pages/ThumbPageModel.h"

#include "PhotoList.h"
#include "pages/ThumbGeometry.h"

#include <QMutexLocker>

bool ThumbPageModel::inGroup(int index) const {
  return index >= 0 && index < m_photos.size() && m_photos.at(index)->Tag == m_state.CurrentGroup;
}


// Positions count the current group's photos only, while the result holds list indices. With
// Layout 4, page 1 skips four matches and returns the fifth to eighth. A page past the end gives
// an empty list.
QList<int> ThumbPageModel::pageIndices(int page) const {
  QList<int> indices;
  if (page < 0 || m_state.Layout <= 0) {
    return indices;
  }
  const int first = page * m_state.Layout;
  int position = 0;
  for (int i = 0; i < m_photos.size() && indices.size() < m_state.Layout; ++i) {
    if (m_photos.at(i)->Tag != m_state.CurrentGroup) {
      continue;
    }
    if (position >= first) {
      indices.append(i);
    }
    ++position;
  }
  return indices;
}

// To walk the group, pass the last hit plus one; a start past the end gives -1.
int ThumbPageModel::nextGroupPhoto(int from) const {
  for (int i = qMax(from, 0); i < m_photos.size(); ++i) {
    if (m_photos.at(i)->Tag == m_state.CurrentGroup) {
      return i;
    }
  }
  return -1;
}

void ThumbPageModel::recount(bool clearSelection) {
  int count = 0;
  int selected = 0;
  int copies = 0;
  for (const auto& photo : m_photos) {
    if (photo->Tag != m_state.CurrentGroup) {
      continue;
    }
    // Clearing comes before the test below, so the selected and copies totals end at 0.
    if (clearSelection) {
      photo->Selected = false;
    }
    ++count;
    if (photo->Selected) {
      ++selected;
      copies += photo->Copies;
    }
  }
  m_state.GroupCount = count;
  m_state.SelectedCount = selected;
  m_state.SelectedCopies = copies;
}

void ThumbPageModel::repage() {
  m_state.Pages = PageStarts(m_state.GroupCount, m_state.Layout);
  // qBound needs a maximum not below its minimum, so having no pages is handled apart. With 3
  // pages, a CurrentPage of 5 becomes 2.
  m_state.CurrentPage = m_state.PageCount() == 0 ? 0 : qBound(0, m_state.CurrentPage, m_state.PageCount() - 1);
}

// True means that pages exist, not that the page changed: a step beyond either end is clamped and
// still returns true.
bool ThumbPageModel::movePage(int step) {
  if (m_state.PageCount() == 0) {
    return false;
  }
  m_state.CurrentPage = qBound(0, m_state.CurrentPage + step, m_state.PageCount() - 1);
  return true;
}

void ThumbPageModel::setGroupSelected(bool selected, const std::function<void(int)>& afterEach) {
  int count = 0;
  int copies = 0;
  // The size is read again on each pass and photo is not used after the callback, because events
  // let through there may change the list.
  for (int i = 0; i < m_photos.size(); ++i) {
    PhotoRecord* photo = m_photos.at(i);
    if (photo->Tag != m_state.CurrentGroup) {
      continue;
    }
    photo->Selected = selected;
    if (selected) {
      ++count;
      copies += photo->Copies;
    }
    // Stored before the callback, so code running in it sees the totals reached so far.
    m_state.SelectedCount = count;
    m_state.SelectedCopies = copies;
    if (afterEach) {
      afterEach(i);
    }
  }
  // Needed for a group without photos, where the loop never stores the zeros.
  m_state.SelectedCount = count;
  m_state.SelectedCopies = copies;
}

void ThumbPageModel::rotateSelected(int step, const std::function<void(int)>& afterEach) {
  for (int i = 0; i < m_photos.size(); ++i) {
    PhotoRecord* photo = m_photos.at(i);
    if (photo->Tag == m_state.CurrentGroup && photo->Selected) {
      photo->Angle = RotatedAngle(photo->Angle, step);
      if (afterEach) {
        afterEach(i);
      }
    }
  }
}

void ThumbPageModel::applyToSelected(int paper, int copies) {
  for (const auto& photo : m_photos) {
    if (photo->Tag == m_state.CurrentGroup && photo->Selected) {
      // Paper is kept in eight bits, so values must lie within 0 to 255.
      photo->Paper = static_cast<quint8>(paper);
      photo->Copies = copies;
    }
  }
}

void ThumbPageModel::applyExtraCostToSelected(const TExtaCostArray& items) {
  for (const auto& photo : m_photos) {
    if (photo->Tag == m_state.CurrentGroup && photo->Selected) {
      photo->Extracost = items;
    }
  }
}

void ThumbPageModel::setFrameOfSelected(const QString& framePath) {
  for (const auto& photo : m_photos) {
    if (photo->Selected) {
      photo->FrameName = framePath;
    }
  }
}

void ThumbPageModel::setColorIndexOfSelected(int colorIndex) {
  for (const auto& photo : m_photos) {
    if (photo->Selected) {
      photo->ColorIndex = colorIndex;
    }
  }
}

int ThumbPageModel::removeGroupPhotos(bool selectedOnly, const std::function<void(PhotoRecord&)>& beforeRemove,
                                      const std::function<void()>& afterEach) {
  int removed = 0;
  // Removing an entry shifts only those behind it, which have been visited already: taking out
  // index 3 of 5 leaves 0 to 2 in place.
  for (int i = m_photos.size() - 1; i >= 0; --i) {
    // The list may have shrunk while afterEach let events through.
    if (i >= m_photos.size()) {
      continue;
    }
    PhotoRecord* photo = m_photos.at(i);
    if (photo->Tag != m_state.CurrentGroup || (selectedOnly && !photo->Selected)) {
      continue;
    }
    if (beforeRemove) {
      beforeRemove(*photo);
    }
    {
      // Workers that read the list under the library lock must not see it change.
      QMutexLocker lock(&PhotoLibraryLock());
      // The lock covers just this call, so neither callback runs while holding it. photo must not
      // be used from here on.
      m_photos.removeAt(i);
    }
    ++removed;
    if (afterEach) {
      afterEach();
    }
  }
  return removed;
}
