#pragma once

#include "PrinterStateMonitor.h"
#include "TPrintThread.h"

#include <memory>

class CpusbxpmLibrary;
class ISingleBookmarkPrinter;
class PrintFlow;
class PrinterBackend;
class TfrmMain;
class ThumbnailPages;

struct PrintFlowOptions {
  // The station's printers; null: StationPrinters::startUp() (virtual and CUPS printers).
  std::shared_ptr<PrinterBackend> backend;
  std::shared_ptr<CpusbxpmLibrary> mediaLibrary; // with a null backend, the one startUp() finds
  std::shared_ptr<ISingleBookmarkPrinter> bookmarkPrinter; // null: BookmarkPrinter on the backend
  TPrintThread::Pauses pauses;
  PrinterStateMonitor::Intervals printerStateIntervals{};
};

// Puts the print commands into the main window: the print thread reports through its own
// port into the window's router (WM_PRINT_TASK, and WM_PRINT_IDLE after the shell's own
// handling), lvPrintTask shows the queue with "取消打印" in its menu pmPrint, the print bar's
// buttons and the receipt check boxes act, the import's automatic printing and receipts go
// through the print flow, and the print queue counts as pending work when leaving. The
// print thread starts with the window's workers (create step 19) and stops with them
// (destroy step 0). The printer-state monitor starts and stops with it and reports through a
// port of its own: the status bar's last panel shows the bound printers, the task list why
// jobs wait. The print flow belongs to the window. UI thread.
PrintFlow* InstallPrintFlow(TfrmMain& window, PrintFlowOptions options = {});

// The thumbnail pages' side: the cells' "照片" and "小票" buttons, the current page's cells
// for "打印整页", the current group, the command states after a request, and a photo
// deleted in the preview lowering its bill's photo count.
void ConnectPrintFlowToPages(PrintFlow& flow, ThumbnailPages& pages);
