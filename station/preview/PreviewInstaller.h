#pragma once

class TfrmMain;
class TfrmPreview;

// Puts the preview into the main window: a double click on a thumbnail opens it (modal) on the
// pages' current group and frame list; it prints through the print flow, keeps the batch and
// bill counts of the photos it deletes, and has the thumbnail of a cropped photo made again.
// The preview belongs to the window. Call once from the window's constructor, after the pages
// and the print flow.
TfrmPreview* InstallPreview(TfrmMain& window);
