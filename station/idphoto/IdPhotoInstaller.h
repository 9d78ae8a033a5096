#pragma once

#include <memory>

class PrintFlow;
class PrinterBackend;
class QWidget;

// Opens "打印证件照" and "书签打印" from the print bar: the selected photos of the shown group,
// the settings they change saved at once, each printed ID sheet logged. UI thread.
void InstallIdPhotoDialogs(QWidget& window, PrintFlow& flow, std::shared_ptr<PrinterBackend> backend);
