#pragma once

#include "shell/StatusTexts.h"

#include <QString>

#include <functional>

class QProgressBar;
class QPushButton;
class QWidget;

// The parts of the main window that photo import drives. The controls belong to the window;
// null controls and empty functions are left alone. UI thread.
struct ImportWindow {
  QPushButton* btnImport = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnPrintCurrentPage = nullptr;
  QProgressBar* pbFTPTrans = nullptr;
  QProgressBar* pbOfflineData = nullptr;
  QWidget* dialogParent = nullptr;

  std::function<void(StatusPanel panel, const QString& text)> setStatus;
  std::function<void()> startImportBlink;                         // "照片导入完成,请移除设备!"
  std::function<void(bool busy)> importBusyChanged;               // ImportBusy, for the window's keys
  std::function<void()> repaint;
  std::function<QString()> namePrefix; // NamePrefix; "ABCD" when empty
  std::function<void(const QString& text)> tellOperator;          // a notice the operator must see
};

// The operation log as import uses it: AddLog and SaveLog.
struct ImportLogging {
  std::function<void(const QString& action, const QString& nodes, bool success)> add;
  std::function<void()> save;
};
