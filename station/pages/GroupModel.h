#pragma once

#include "pages/TGroupInfo.h"

#include <QList>

#include <functional>
#include <optional>

class TPhotoList;
struct PhotoRecord;

// Moves photos between numbered groups and undoes the last such operation. Group 0 holds
// the photos without a group. Works on the list it is given; UI thread only, like the list.
// GroupUndoList holds the moves of the latest operation only.
class GroupModel final {
public:
  explicit GroupModel(TPhotoList& photos) : m_photos(photos) {}

  [[nodiscard]] const QList<TGroupInfo>& GroupUndoList() const { return m_undo; }

  // Every selected photo of the list goes to target and is deselected.
  void moveSelectedTo(int target, const std::function<void()>& afterEach = {});
  // Every photo of group goes back to group 0, deselected; changed sees each photo.
  void dissolve(int group, const std::function<void(PhotoRecord&)>& changed = {});
  // Puts each photo of the last operation back into its old group. Returns the old group
  // of the last entry (the group to show), or nothing when there is nothing to undo.
  std::optional<int> undo(const std::function<void()>& afterEach = {});
  // Every photo back to group 0. Not undoable; the undo list stays as it was.
  void dissolveAll(const std::function<void()>& afterEach = {});

  // Group numbers that hold photos, ascending, 0 excluded.
  [[nodiscard]] QList<int> usedGroups() const;

private:
  TPhotoList& m_photos;
  QList<TGroupInfo> m_undo;
};
