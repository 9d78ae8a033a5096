#pragma once

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QWidget;

// The main window's controls the thumbnail pages work with. The window creates them (with
// their objectNames) and fills this record; the pages controllers only connect to them and
// change their state. Pointers are not owned. UI thread only.
struct PagesUi {
  QWidget* window = nullptr; // dialogs are placed inside it

  // Left part
  QWidget* pnlList = nullptr; // the thumbnail area; cells become its children
  QScrollBar* sScrollBar = nullptr;
  QWidget* pnlGroupBtton = nullptr; // holds btnAll and the group buttons
  QPushButton* btnAll = nullptr;
  QPushButton* btnAddGroup = nullptr;
  QPushButton* btnDelGroup = nullptr;
  QWidget* pnlPage = nullptr; // command bar
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnPrevPage = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnLRotate = nullptr;
  QPushButton* btnRRotate = nullptr;
  QPushButton* btnAddToGroup = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnPrintThumb = nullptr;

  // Frame strip
  QWidget* pnlFrame = nullptr;
  std::array<QLabel*, 4> frameImages{}; // img1 .. img4
  QPushButton* btnPrevFrame = nullptr;
  QPushButton* btnNextFrame = nullptr;

  // Colour adjustment
  QWidget* pnlAdjust = nullptr;
  std::array<QPushButton*, 4> colorButtons{}; // btn3 .. btn6
  QPushButton* btnColorPrev = nullptr;
  QPushButton* btnColorNext = nullptr;
  QLabel* lblColorTemplate = nullptr;
  QPushButton* btnReset = nullptr;
  std::array<QSlider*, 5> trackBars{};  // red, green, blue, contrast, brightness
  std::array<QLabel*, 5> trackLabels{}; // lblR, lblG, lblB, lblConstrast, lblBrightness

  // Layout choice, receipt options, print bar, progress
  std::array<QRadioButton*, 8> layoutButtons{}; // rb1, rb2, rb4, rb8, rb9, rb16, rb25, rb36
  QCheckBox* chkPrintQrcode = nullptr;
  QWidget* pnlPrintAll = nullptr;
  QPushButton* btnPrintCurrentPage = nullptr;
  QPushButton* btnPrintSelect = nullptr;
  QPushButton* btnPrintBookMark = nullptr;
  QProgressBar* pbOfflineData = nullptr;
  QProgressBar* pbFTPTrans = nullptr;
};
