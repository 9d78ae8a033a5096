/*
 * Regroups photos by rewriting Tag in the shared list and keeps what is needed to reverse the
 * latest move or dissolve. moveSelectedTo and dissolve empty the undo list first, then log a
 * photo's old group before overwriting it; undo reads those entries back. The optional callbacks
 * run between photos, so a caller can refresh its display during a long run.
 */
#include "pages/GroupModel.h"

#include "PhotoList.h"

#include <algorithm>

void GroupModel::moveSelectedTo(int target, const std::function<void()>& afterEach) {
  m_undo.clear();
  for (int i = 0; i < m_photos.size(); ++i) {
    PhotoRecord* photo = m_photos.at(i);
    if (!photo->Selected) {
      continue;
    }
    m_undo.append({photo->FileName, photo->Tag, target, i});
    photo->Tag = target;
    photo->Selected = false;
    if (afterEach) {
      afterEach();
    }
  }
}

void GroupModel::dissolve(int group, const std::function<void(PhotoRecord&)>& changed) {
  m_undo.clear();
  for (int i = 0; i < m_photos.size(); ++i) {
    PhotoRecord* photo = m_photos.at(i);
    if (photo->Tag != group) {
      continue;
    }
    m_undo.append({photo->FileName, group, 0, i});
    photo->Tag = 0;
    photo->Selected = false;
    if (changed) {
      changed(*photo);
    }
  }
}

std::optional<int> GroupModel::undo(const std::function<void()>& afterEach) {
  if (m_undo.isEmpty()) {
    return std::nullopt;
  }
  // A copy: afterEach lets events through, which may start another group operation.
  const QList<TGroupInfo> entries = m_undo;
  // Photos are matched by file name rather than by the logged position, so entries still find
  // theirs after the list has shifted.
  for (const TGroupInfo& entry : entries) {
    for (const auto& photo : m_photos) {
      if (photo->FileName == entry.FileName) {
        photo->Tag = entry.OldGroup;
        break;
      }
    }
    if (afterEach) {
      afterEach();
    }
  }
  // Entries follow list order: if photos from groups 1 and then 2 were moved to 3, this returns 2.
  return entries.last().OldGroup;
}

void GroupModel::dissolveAll(const std::function<void()>& afterEach) {
  for (int i = 0; i < m_photos.size(); ++i) {
    m_photos.at(i)->Tag = 0;
    if (afterEach) {
      afterEach();
    }
  }
}

QList<int> GroupModel::usedGroups() const {
  QList<int> groups;
  for (const auto& photo : m_photos) {
    if (photo->Tag != 0 && !groups.contains(photo->Tag)) {
      groups.append(photo->Tag);
    }
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}
