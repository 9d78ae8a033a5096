#pragma once

#include <Qt>

// What a key does in the main window. The window sees every key first, so these act even
// while a text box has the focus.
enum class ShellKey {
  None,
  ToggleBars,       // Ctrl+F6: top bar and status bar on/off
  PrintSelected,    // P
  Import,           // B
  Search,           // F
  DeleteSelected,   // Delete
  DeleteGroup,      // Shift+Delete: every photo of the current group
  RotateLeft,       // R
  RotateRight,      // T
  PreviousPage,     // A
  NextPage,         // D
  ToggleSelectAll,  // W
  DeselectGroup,    // Q
  UndoGroupMoves,   // Ctrl+Z
  DissolveGroups,   // Ctrl+D
};

// The action of a key press. Keys that change the photo library do nothing while an import
// runs (importBusy); A and D page only without Ctrl, since Ctrl+D dissolves the groups.
[[nodiscard]] ShellKey shellKeyFor(int key, Qt::KeyboardModifiers modifiers, bool importBusy);

[[nodiscard]] const char* shellKeyName(ShellKey key);
