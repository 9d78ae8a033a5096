#pragma once

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeView;
class QWidget;
struct WindowFit;

// The right part pnlRight: frame strip, print task list, upload progress, colour
// adjustment, today's counters, layout choice, receipt options and the print bar.
struct RightPanelUi {
  QFrame* pnlRight = nullptr;

  QFrame* pnlFrame = nullptr;
  std::array<QLabel*, 4> frameImages{}; // img1 .. img4
  QPushButton* btnPrevFrame = nullptr;
  QPushButton* btnNextFrame = nullptr;

  QTreeView* lvPrintTask = nullptr;

  QFrame* pnlFTP = nullptr;
  QProgressBar* pbFTPTrans = nullptr;
  QLabel* lblUpload = nullptr;
  QProgressBar* pbFile = nullptr;

  QFrame* pnlAdjust = nullptr;
  QPushButton* btnColorPrev = nullptr;
  QPushButton* btnColorNext = nullptr;
  QFrame* pnlColorTemplate = nullptr;
  std::array<QPushButton*, 4> colorButtons{}; // btn3 .. btn6
  QLabel* lblColorTemplate = nullptr;
  QPushButton* btnReset = nullptr;
  QSlider* tckbrRed = nullptr;
  QSlider* tckbrGreen = nullptr;
  QSlider* tckbrBlue = nullptr;
  QSlider* tckbrConstrast = nullptr;
  QSlider* tckbrBrightness = nullptr;
  QLabel* lblR = nullptr;
  QLabel* lblG = nullptr;
  QLabel* lblB = nullptr;
  QLabel* lblConstrast = nullptr;
  QLabel* lblBrightness = nullptr;

  QFrame* pnlPrintInfo = nullptr;
  QLabel* lbl4x6 = nullptr;
  QLabel* lbl5x7 = nullptr;
  QLabel* lbl6x8 = nullptr;
  QLabel* lbl6x9 = nullptr;
  QLabel* lbl4x8 = nullptr;

  QFrame* pnlLayout = nullptr;
  std::array<QRadioButton*, 8> layoutButtons{}; // rb1, rb2, rb4, rb8, rb9, rb16, rb25, rb36

  QFrame* pnltool = nullptr;
  QCheckBox* chkPrintQrcode = nullptr;
  QCheckBox* chkOnlyPrintDownloadReceipt = nullptr;
  QCheckBox* chkPrintDownloadReceipt = nullptr;

  QFrame* pnlPrintAll = nullptr;
  QPushButton* btnPrintAccounts = nullptr;
  QPushButton* btnPrintCurrentPage = nullptr;
  QPushButton* btnPrintBookMark = nullptr;
  QPushButton* btnPrintSelect = nullptr;

  // The layout values the radio buttons stand for, in their order.
  static constexpr std::array<int, 8> kLayouts{1, 2, 4, 8, 9, 16, 25, 36};

  void setup(QWidget* parent);
  // The panel's width and its parts' heights for the window size.
  void fit(const WindowFit& sizes);

private:
  void setupFrameStrip();
  void setupTaskList();
  void setupUploadProgress();
  void setupAdjust();
  void setupCounters();
  void setupLayoutChoice();
  void setupReceiptOptions();
  void setupPrintBar();
};
