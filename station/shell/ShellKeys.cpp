/*
 * Translates a key press into an action without performing it, and gives each action a name as
 * text. The result depends on the arguments alone, so the caller must pass the current import
 * state with each key. Unknown keys and blocked actions both come back as None, and the caller
 * can't tell them apart.
 */
#include "shell/ShellKeys.h"

ShellKey shellKeyFor(int key, Qt::KeyboardModifiers modifiers, bool importBusy) {
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  // Wrapped around each action that must wait for an import to end. Paging, printing, searching,
  // rotating and ToggleBars are not wrapped and work during one.
  const auto unlessImporting = [importBusy](ShellKey action) { return importBusy ? ShellKey::None : action; };

  // Only the keys the table names with Ctrl look at it; the letter commands act whatever
  // else is held, except that Ctrl turns A and D from paging into text-box keys or Ctrl+D.
  switch (key) {
  case Qt::Key_F6: return ctrl ? ShellKey::ToggleBars : ShellKey::None;
  case Qt::Key_Z: return ctrl ? unlessImporting(ShellKey::UndoGroupMoves) : ShellKey::None;
  // The import check covers only the Ctrl side: during an import Ctrl+D gives None, while plain D
  // still gives NextPage.
  case Qt::Key_D: return ctrl ? unlessImporting(ShellKey::DissolveGroups) : ShellKey::NextPage;
  case Qt::Key_A: return ctrl ? ShellKey::None : ShellKey::PreviousPage;
  // Modifiers are not looked at, so Ctrl+P or Shift+P gives PrintSelected as well.
  case Qt::Key_P: return ShellKey::PrintSelected;
  case Qt::Key_B: return unlessImporting(ShellKey::Import);
  case Qt::Key_F: return ShellKey::Search;
  case Qt::Key_Delete: return unlessImporting(shift ? ShellKey::DeleteGroup : ShellKey::DeleteSelected);
  case Qt::Key_R: return ShellKey::RotateLeft;
  case Qt::Key_T: return ShellKey::RotateRight;
  case Qt::Key_W: return unlessImporting(ShellKey::ToggleSelectAll);
  case Qt::Key_Q: return unlessImporting(ShellKey::DeselectGroup);
  default: return ShellKey::None;
  }
}

const char* shellKeyName(ShellKey key) {
  switch (key) {
  case ShellKey::None: return "None";
  case ShellKey::ToggleBars: return "ToggleBars";
  case ShellKey::PrintSelected: return "PrintSelected";
  case ShellKey::Import: return "Import";
  case ShellKey::Search: return "Search";
  case ShellKey::DeleteSelected: return "DeleteSelected";
  case ShellKey::DeleteGroup: return "DeleteGroup";
  case ShellKey::RotateLeft: return "RotateLeft";
  case ShellKey::RotateRight: return "RotateRight";
  case ShellKey::PreviousPage: return "PreviousPage";
  case ShellKey::NextPage: return "NextPage";
  case ShellKey::ToggleSelectAll: return "ToggleSelectAll";
  case ShellKey::DeselectGroup: return "DeselectGroup";
  case ShellKey::UndoGroupMoves: return "UndoGroupMoves";
  case ShellKey::DissolveGroups: return "DissolveGroups";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new action lacks its name.
  return "?";
}
