/*
 * Connects a PrintFlow to the main window: its buttons, check boxes, task list, messages, import
 * and thumbnail pages. InstallPrintFlow builds the flow under an object owned by the window, fills
 * hooks in both directions and registers steps that start and stop its threads, so nothing prints
 * until the window runs its create steps. ConnectPrintFlowToPages comes afterwards and fills the
 * hooks that need the page grid, replacing the provisional currentGroup. The lambdas refer to the
 * window and the flow without owning them, so they rely on both living as long as the connections
 * do.
 */
#include "printflow/PrintFlowInstaller.h"

#include "ClientConfig.h"
#include "ComposerPhotoJobPrinter.h"
#include "ConfigStore.h"
#include "DefaultPrinterIndex.h"
#include "idphoto/IdPhotoInstaller.h"
#include "import/ImportController.h"
#include "MessagePort.h"
#include "shell/IPrompter.h"
#include "shell/MessageRouter.h"
#include "pages/PageController.h"
#include "PhotoList.h"
#include "ProgramFolder.h"
#include "printflow/PrintFlow.h"
#include "printflow/PrinterSetup.h"
#include "printflow/PrinterStatusLine.h"
#include "OperationLog.h"
#include "PrinterBindings.h"
#include "printflow/PrintTaskListModel.h"
#include "PrinterBackend.h"
#include "ReceiptPrinter.h"
#include "SingleBookmark.h"
#include "shell/IPrompter.h"
#include "shell/CommandSlots.h"
#include "StationPrinters.h"
#include "pages/TFrameThumb.h"
#include "shell/TfrmMain.h"
#include "pages/ThumbnailGrid.h"
#include "pages/ThumbnailPages.h"
#include "shell/UploadProgressPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

// A picker's top left corner in the window, moved up as far as needed for the picker to stay
// inside the window (on a small screen the print bar sits close to its bottom edge).
QPoint keptInside(const QWidget& window, QPoint topLeft, const QSize& dialogSize) {
  // In a window 700 high, a picker 300 high asked for at 500 moves up to 400. One taller than the
  // window gives a negative limit, which becomes 0, so its top stays visible. The horizontal
  // position is not limited.
  topLeft.setY(qMax(0, qMin(topLeft.y(), window.height() - dialogSize.height())));
  return window.mapToGlobal(topLeft);
}

const QString kQrcodeTip =
    QStringLiteral("照片上打印下载二维码：已上传的照片用自己的二维码，其余照片用程序目录中的 qrcode.bmp");
const QString kQrcodeMissing = QStringLiteral(
    "程序目录中没有 qrcode.bmp：还没有上传的照片将不打印二维码。\n请把二维码图片存为 qrcode.bmp 放入程序目录。");

// Keeps the print flow alive as long as the window: a child object of the window.
class PrintFlowHolder final : public QObject {
public:
  // Qt deletes child objects in the base class destructor, after the window's own members are
  // gone. The threads therefore have to be stopped earlier, which the destroy step in
  // InstallPrintFlow does.
  PrintFlowHolder(std::unique_ptr<PrintFlow> flow, QObject* parent) : QObject(parent), m_flow(std::move(flow)) {}
  [[nodiscard]] PrintFlow& flow() { return *m_flow; }

private:
  std::unique_ptr<PrintFlow> m_flow;
};

// A receipt option check box: the setting follows the box, and the configuration and the
// account are saved at once.
void bindOption(QCheckBox* box, bool TClientConfig::*field, const std::function<void()>& after = {}) {
  // The clicked signal comes from the operator, not from setChecked, so loading the settings into
  // the box does not save them again. The extra action runs last and sees the new value.
  QObject::connect(box, &QCheckBox::clicked, box, [field, after](bool checked) {
    EditClientConfig([&](TClientConfig& config) { config.*field = checked; });
    SaveConfig();
    SaveAccount();
    if (after) {
      after();
    }
  });
}

// The model belongs to the flow and the view only points to it; the menu is a child of the view
// and goes with it.
void setUpTaskList(TfrmMain& window, PrintFlow& flow) {
  QTreeView* list = window.ui().right.lvPrintTask;
  list->setModel(&flow.taskList());
  for (int column = 0; column < 3; ++column) {
    list->setColumnWidth(column, PrintTaskListModel::kColumnWidths[column]);
  }
  list->header()->setStretchLastSection(true);

  auto* menu = new QMenu(list);
  menu->setObjectName(QStringLiteral("pmPrint"));
  QAction* cancel = menu->addAction(QStringLiteral("取消打印"));
  cancel->setObjectName(QStringLiteral("mniPrintCancel"));
  // The job is taken when the menu opens: while it is open, jobs below may finish and the
  // rows move up, so the row number would name another job by the time of the click.
  auto chosen = std::make_shared<const PrintTask*>(nullptr);
  QObject::connect(cancel, &QAction::triggered, list, [list, &flow, chosen] {
    // Falls back to the current row when no job was remembered. A job that finished while the menu
    // was open is not looked into here: the pointer is only handed over for cancelling.
    const PrintTask* task = *chosen != nullptr ? *chosen : flow.taskAtRow(list->currentIndex().row());
    *chosen = nullptr;
    flow.cancelTask(task);
  });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, list, [list, menu, &flow, chosen](const QPoint& position) {
    const QModelIndex under = list->indexAt(position);
    // A right click on a row selects it first, so the menu acts on the row under the mouse. A
    // click on the empty area keeps the current row.
    if (under.isValid()) {
      list->setCurrentIndex(under);
    }
    *chosen = flow.taskAtRow(list->currentIndex().row());
    // popup returns at once, so the list goes on changing behind the open menu.
    menu->popup(list->viewport()->mapToGlobal(position));
  });
  QObject::connect(menu, &QMenu::aboutToHide, list, [chosen] {
    // A menu closed without a choice forgets its job. A turn later: the menu hides before it
    // reports the chosen action.
    QTimer::singleShot(0, [chosen] { *chosen = nullptr; });
  });
}

void wirePrintBar(TfrmMain& window, PrintFlow& flow) {
  const RightPanelUi& right = window.ui().right;
  // The package picker opens left of the print bar's button.
  const auto besideButton = [&window, &right](QPushButton* button) -> PrintFlowHooks::Placement {
    // Worked out when the picker opens, not when the button is connected, so it follows the
    // present layout. With the panel at x 1000, the button at 40 in it and a picker 300 wide, the
    // left edge is 1000 + 40 - 300 - 5 = 735.
    return [&window, &right, button](const QSize& dialogSize) {
      const QPoint inWindow(right.pnlRight->x() + button->x() - dialogSize.width() - 5,
                            right.pnlPrintAll->y() + button->y() + 13);
      return keptInside(window, inWindow, dialogSize);
    };
  };
  QObject::connect(right.btnPrintCurrentPage, &QPushButton::clicked, &window,
                   [&flow, besideButton, button = right.btnPrintCurrentPage] { flow.printCurrentPage(besideButton(button)); });
  QObject::connect(right.btnPrintSelect, &QPushButton::clicked, &window,
                   [&flow, besideButton, button = right.btnPrintSelect] { flow.printSelection(besideButton(button)); });
  QObject::connect(right.btnPrintBookMark, &QPushButton::clicked, &window, [&flow] {
    // Returns even when no dialog is hooked up, so a template style never falls through to the
    // single-style jobs.
    if (ClientConfig().BookMark.BookMarkStyle != 0) {
      if (flow.hooks().openBookmarkDialog) {
        flow.hooks().openBookmarkDialog();
      }
      return;
    }
    flow.printBookmarks();
  });
  QObject::connect(window.ui().thumbs.btnPrintThumb, &QPushButton::clicked, &window, [&flow] {
    if (flow.hooks().openThumbPrintDialog) {
      flow.hooks().openThumbPrintDialog();
    }
  });
  // Starts disabled because there are no bills yet. Adding a photo to a bill enables it through
  // the hook below, and printing the accounts disables it again.
  right.btnPrintAccounts->setEnabled(false);
  QObject::connect(right.btnPrintAccounts, &QPushButton::clicked, &window, [&flow] { flow.printAccounts(); });
  flow.hooks().enablePrintAccounts = [button = right.btnPrintAccounts](bool enabled) { button->setEnabled(enabled); };

  bindOption(right.chkPrintQrcode, &TClientConfig::PrintQrcode);
  // Photos without a QR code of their own print the program folder's qrcode.bmp; without it
  // they print none, which the operator learns once, when ticking the box.
  right.chkPrintQrcode->setToolTip(kQrcodeTip);
  // The flag lives in the connection's own copy of the lambda, so the hint comes once per window.
  // This is connected after bindOption, and slots run in order of connection: the setting is
  // already saved when the message box opens.
  QObject::connect(right.chkPrintQrcode, &QCheckBox::clicked, &window, [&window, hinted = false](bool checked) mutable {
    if (checked && !hinted && !QFileInfo::exists(ProgramFolder() + QStringLiteral("qrcode.bmp"))) {
      hinted = true;
      window.prompter().information(QStringLiteral("提示"), kQrcodeMissing);
    }
  });
  bindOption(right.chkPrintDownloadReceipt, &TClientConfig::PrintDownloadReceipt);
  // The command states are refreshed after the setting is stored, so they are worked out from the
  // new value.
  bindOption(right.chkOnlyPrintDownloadReceipt, &TClientConfig::OnlyPrintDownloadReceipt, [&flow] {
    if (flow.hooks().refreshCommandStates) {
      flow.hooks().refreshCommandStates();
    }
  });
}

void fillImportHandOvers(TfrmMain& window, PrintFlow& flow) {
  ImportHandOvers& handOvers = window.import().handOvers();
  // The receipt mode stays in the flow; the import reads and sets it through these two functions
  // and keeps no copy that could differ.
  handOvers.setReceiptMode = [&flow](int mode) { flow.setReceiptMode(mode); };
  handOvers.receiptMode = [&flow] { return flow.receiptMode(); };
  // Import jobs carry no package fee. This form of EnqueuePhoto asks the backend for its printers
  // again for each photo.
  handOvers.enqueuePhoto = [&flow](PhotoRecord& photo) { flow.EnqueuePhoto(photo); };
  handOvers.addToBill = [&flow](PhotoRecord& photo) { flow.addPhotoToBill(photo, false, 0); };
  handOvers.addToDownloadReceipt = [&flow](PhotoRecord& photo, bool emptyFirst) {
    flow.addToDownloadList(photo, emptyFirst);
  };
  handOvers.wakePrintThread = [&flow] { flow.wake(); };
  handOvers.printShootReceipt = [&flow](const QString& folder) { (void)flow.receipts().PrintShootingReceipt(folder); };
  handOvers.printMergedDownloadReceipt = [&flow] {
    (void)flow.receipts().PrintMergedDownloadReceipt(flow.downloadReceipts());
  };

  // From here the direction turns: the flow calls the import, for upload rules and progress.
  PrintFlowHooks& hooks = flow.hooks();
  ImportController* import = &window.import();
  hooks.uploadPrintedPhoto = [import](PhotoRecord& photo) { import->uploadRules().photoPrinted(photo); };
  hooks.uploadRemovedPhoto = [import](PhotoRecord& photo) { import->uploadRules().photoRemoved(photo); };
  hooks.updateFtpProgressMaximum = [import, bar = window.ui().right.pbFTPTrans] {
    // Tested on each call, not once at installation, since the hand-over may still be empty now
    // and be filled later.
    if (import->handOvers().uploadQueueLength) {
      UploadProgressPanel::setOverallMaximum(bar, import->handOvers().uploadQueueLength());
    }
  };
  hooks.removePrintedPhoto = [&flow](int photoIndex) {
    // Workers may read the list under the library lock while the window changes it.
    QMutexLocker locker(&PhotoLibraryLock());
    // The range is checked under the lock, so the list cannot change between the test and the
    // removal. An index outside it is ignored.
    if (photoIndex >= 0 && photoIndex < flow.photos().size()) {
      flow.photos().removeAt(photoIndex);
    }
  };
  // A fallback for the time before the pages are connected. It looks up the window's hook on every
  // call and gives group 0 while there is none.
  if (!hooks.currentGroup) {
    hooks.currentGroup = [&window] { return window.hooks().currentGroup ? window.hooks().currentGroup() : 0; };
  }
}

// "打印机属性" over the station's printers.
void bindPrinterSetup(TfrmMain& window, std::shared_ptr<PrinterBackend> backend) {
  // The printers are read each time the command is chosen, so the dialog offers those present at
  // that moment.
  window.commands().bind(window.ui().menus.mniPrintSet, [&window, backend] {
    const QString caption = QStringLiteral("打印机属性");
    PrinterSetup::Seams seams;
    seams.printers = backend->printerNames();
    seams.defaultPrinter = backend->defaultPrinterName();
    seams.isCupsPrinter = [](const QString& printer) {
      return QPrinterInfo::availablePrinterNames().contains(printer);
    };
    seams.choose = [&window, caption](const QStringList& printers, const QString& preselected) {
      bool chosen = false;
      // A preselected printer missing from the list gives -1, which becomes 0: the first entry is
      // then preselected. The list cannot be edited, so the answer is one of its entries.
      const QString printer = QInputDialog::getItem(&window, caption, QStringLiteral("打印机："), printers,
                                                    std::max(0, static_cast<int>(printers.indexOf(preselected))),
                                                    false, &chosen);
      // The flag decides, not the text: cancelling must give no printer rather than the one shown.
      return chosen ? std::optional<QString>(printer) : std::nullopt;
    };
    seams.openPage = [](const QUrl& page) { return QDesktopServices::openUrl(page); };
    seams.inform = [&window, caption](const QString& text) { window.prompter().information(caption, text); };
    PrinterSetup::run(seams);
  });
}

} // namespace

// The returned flow belongs to the window through its holder; callers must not delete it.
PrintFlow* InstallPrintFlow(TfrmMain& window, PrintFlowOptions options) {
  // Real printers are started only when the caller brings no backend. A given one is used as it
  // is, with its own media library, and the default printer's position is not recorded again.
  if (options.backend == nullptr) {
    StationPrinters printers = StationPrinters::startUp();
    options.backend = printers.backend;
    options.mediaLibrary = printers.mediaLibrary;
    // The core recorded the default printer's position before any printer was known.
    RecordDefaultPrinterIndex();
  }
  // Each thread has its own port, so stop() can close one while the other still reports. Both must
  // be handed to stop().
  MessagePort* port = window.createPort();
  MessagePort* printerStatePort = window.createPort();

  PrintFlow::Setup setup;
  setup.printThreadTarget = port;
  setup.backend = options.backend;
  setup.photoPrinter = std::make_shared<ComposerPhotoJobPrinter>(options.backend, options.mediaLibrary);
  // The bookmark settings are passed as a function, not as a value, so that a later change can be
  // seen without a new printer object.
  setup.bookmarkPrinter = options.bookmarkPrinter != nullptr
                              ? options.bookmarkPrinter
                              : std::make_shared<BookmarkPrinter>(options.backend,
                                                                  [] { return ClientConfigSnapshot().BookMark; });
  setup.database = [&window] { return window.database(); };
  setup.pauses = options.pauses;
  setup.printerStateTarget = printerStatePort;
  setup.mediaLibrary = options.mediaLibrary;
  setup.printerStateIntervals = options.printerStateIntervals;
  // setup is empty after the move; the code below uses options for the backend.
  auto* holder = new PrintFlowHolder(std::make_unique<PrintFlow>(std::move(setup)), &window);
  PrintFlow& flow = holder->flow();
  window.createSteps().add(20, QStringLiteral("receipt mode"), [&flow] { flow.applyConfiguredReceiptMode(); });
  // Settings changed by the operator reach the receipt mode when the dialog closes; the next page,
  // selection or bookmark request would also apply them.
  window.hooks().settings.settingsClosed.push_back(
      [&flow](const SettingsAccess::Change&) { flow.applyConfiguredReceiptMode(); });

  flow.receipts().setNoPrinterNotice([&window](const QString& text) {
    // Shown after the current handler returns: a print report's handler must not hold the
    // print thread in a message box.
    QTimer::singleShot(0, &window, [&window, text] { window.prompter().information(QStringLiteral("提示"), text); });
  });
  setUpTaskList(window, flow);
  wirePrintBar(window, flow);
  InstallIdPhotoDialogs(window, flow, options.backend);
  bindPrinterSetup(window, options.backend);
  fillImportHandOvers(window, flow);

  // The routes are in place before the start step runs, so the first reports already find their
  // handlers.
  window.messages().route(WindowMessage::WM_PRINT_TASK,
                          [&flow](qint64 wParam, const MessagePayload& payload) { flow.onPrintTask(wParam, payload); });
  window.messages().route(WindowMessage::WM_PRINT_IDLE, [&flow](qint64, const MessagePayload&) { flow.onPrintIdle(); });
  // Shared by the message route and the settings callback below, which keep it alive.
  auto display = std::make_shared<PrinterStatusDisplay>(
      window.ui().stsbrInfo, [](const QString& action, const QString& detail, bool success) {
        AddLog(action, detail, success ? 1 : 0);
      });
  const auto showPrinters = [&flow, display] {
    // Works on copies of the bindings, states and configuration, so no lock is held while the
    // status line is drawn. The task list is refreshed even without a monitor.
    if (PrinterStateMonitor* states = flow.printerStates()) {
      display->show(PrinterBindingsSnapshot(), states->snapshot(), ClientConfigSnapshot().MediaWarningCount);
    }
    flow.taskList().refreshAll();
  };
  window.messages().route(WindowMessage::WM_PRINTER_STATE, [showPrinters](qint64, const MessagePayload&) { showPrinters(); });
  window.hooks().settings.settingsClosed.push_back([&flow, showPrinters](const SettingsAccess::Change&) {
    // Shows the new bindings with the states known so far; the fresh look below reports again
    // through WM_PRINTER_STATE if something changed.
    showPrinters();
    if (PrinterStateMonitor* states = flow.printerStates()) {
      states->Wake(); // bindings or printers may have changed: look at them now
    }
  });
  // Counts waiting jobs too, such as those held for a printer that cannot print.
  window.hooks().pendingWork.printJobs = [&flow] { return flow.queue().TaskCount() > 0; };

  // Registered here, run later: the hooks and routes above are complete before either thread
  // exists to use them.
  window.createSteps().add(19, QStringLiteral("print thread"), [&flow] { flow.start(); });
  // First, with the import: its last reports (a job printed as the window closes) are
  // accounted while the photo records, the configuration and the database are still there.
  window.destroySteps().add(0, QStringLiteral("stop the print thread"),
                            [&flow, port, printerStatePort] { flow.stop(port, printerStatePort); });
  return &flow;
}

// Call this after InstallPrintFlow, which sets currentGroup only when it is empty while this
// replaces it. The controller is held by reference and must outlive the use of these hooks.
void ConnectPrintFlowToPages(PrintFlow& flow, ThumbnailPages& pages) {
  PageController& controller = pages.pages();
  PrintFlowHooks& hooks = flow.hooks();
  hooks.visiblePhotoIndexes = [&controller] {
    QList<int> indexes;
    for (const TFrameThumb* cell : controller.grid().cells()) {
      // Empty cells keep their place, so a position in the list matches the cell: photo 4, an
      // empty cell and photo 6 give 4, -1, 6.
      indexes.append(cell->hasPhoto() ? cell->photoIndex() : -1);
    }
    return indexes;
  };
  hooks.clearCell = [&controller](int position) {
    if (TFrameThumb* cell = controller.grid().cellAt(position)) {
      // setPrintButtons sets both buttons at once, so the receipt button's present state is read
      // and passed back unchanged. A cell without that button counts as disabled.
      const QPushButton* receipt = cell->findChild<QPushButton*>(QStringLiteral("btnReceipt"));
      cell->setPrintButtons(false, receipt != nullptr && receipt->isEnabled());
      cell->showCopies(0);
    }
  };
  hooks.currentGroup = [&controller] { return controller.state().CurrentGroup; };
  hooks.refreshCommandStates = [&controller] { controller.RefreshCommandStates(true, false, true); };
  hooks.notifyStateWriter = [&controller] { controller.NotifyStateWriter(); };

  pages.hooks().printCell = [&flow](TFrameThumb& cell, int tag) {
    const int shown = cell.photoIndex();
    // Stops before the picker opens: an empty cell gives an index below 0, and a photo with no
    // copies has nothing to print.
    if (shown < 0 || shown >= flow.photos().size() || flow.photos().at(shown)->Copies == 0) {
      return;
    }
    // Next to the cell.
    const auto besideCell = [&cell](const QSize& dialogSize) {
      // Asks for the cell's top right corner in window coordinates, then moves it up if the picker
      // would pass the bottom edge.
      const QWidget* window = cell.window();
      return keptInside(*window, cell.mapTo(window, QPoint(cell.width(), 0)), dialogSize);
    };
    const int photoIndex = cell.photoIndex();
    // Becomes null by itself if the cell is deleted, where a plain reference would dangle.
    QPointer<TFrameThumb> guarded(&cell);
    // The picker is modal: the grid may be rebuilt meanwhile, so the cell is looked at again.
    flow.printCell(photoIndex, tag, besideCell, [guarded] {
      if (guarded) {
        guarded->showCopies(0);
      }
    });
  };
  // Goes straight to the bills, so the button for printing accounts keeps its state.
  pages.hooks().lowerBillPhotoCount = [&flow](const QString& folder) { flow.bills().lowerPhotoCount(folder); };
}
