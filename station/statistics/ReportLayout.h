#pragma once

#include <QList>

#include <array>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeView;

// The statistics window's controls, named and placed as the operators know them; the window
// gives them their behaviour.
struct ReportTabWidgets {
  QTreeView* list = nullptr; // over a StatRowsModel
  QList<QLabel*> totals;
  QPushButton* refresh = nullptr;
  QPushButton* exporter = nullptr;
};

struct ReportWidgets {
  QButtonGroup* dataType = nullptr; // 0 server data, 1 local data
  QButtonGroup* style = nullptr;    // RangeStyle
  QDateEdit* edtStart = nullptr;
  QDateEdit* edtEnd = nullptr;
  QComboBox* cbboperator = nullptr;
  QComboBox* cbbpicmaker = nullptr;
  QComboBox* cbbprintstyle = nullptr;
  QTabWidget* pages = nullptr;
  std::array<ReportTabWidgets, 4> tabs;
  QProgressBar* spbExcel = nullptr;
};

[[nodiscard]] ReportWidgets LayOutReport(QDialog& dialog);
