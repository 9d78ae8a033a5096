#pragma once

class ImportController;
class TfrmMain;
class ThumbnailPages;

// Wires the thumbnail pages into the main window: the controls, the window's hooks for
// keys, activation and settings, the start and end steps, and the import's page refresh.
// The pages belong to the window. Call once from the window's constructor, after the import.
ThumbnailPages* InstallPages(TfrmMain& window, ImportController* import);
