#pragma once

class QFrame;
class QPushButton;
class QScrollBar;
class QWidget;
class ThumbArea;
struct WindowFit;

// The left part pnlThumbList: group bar, thumbnail area and command bar.
struct ThumbListUi {
  QFrame* pnlThumbList = nullptr;
  QFrame* pnlGroup = nullptr;
  QPushButton* btnAddGroup = nullptr;
  QPushButton* btnDelGroup = nullptr;
  QFrame* pnlGroupBtton = nullptr; // holds btnAll and one button per group
  QPushButton* btnAll = nullptr;
  ThumbArea* pnlList = nullptr;
  QScrollBar* sScrollBar = nullptr;
  QFrame* pnlPage = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnPrevPage = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnLRotate = nullptr;
  QPushButton* btnRRotate = nullptr;
  QPushButton* btnAddToGroup = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnPrintThumb = nullptr;

  void setup(QWidget* parent);
  // The bars' heights for the window size.
  void fit(const WindowFit& sizes);
};
