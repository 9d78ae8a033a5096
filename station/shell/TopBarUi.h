#pragma once

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
struct WindowFit;

// The top bar pnlTootle: program icon, title and the right-aligned command buttons.
struct TopBarUi {
  QFrame* pnlTootle = nullptr;
  QLabel* imgIcon = nullptr;
  QLabel* lblCaption = nullptr;
  QPushButton* btnFolder = nullptr; // hidden, kept for the layout's sake
  QPushButton* btnThridProgram = nullptr;
  QPushButton* btnSet = nullptr;
  QPushButton* btnNetState = nullptr;
  QPushButton* btnLogin = nullptr;
  QPushButton* btnExitWindows = nullptr;

  void setup(QWidget* parent);
  // The bar's height and its buttons' sizes for the window size.
  void fit(const WindowFit& sizes);
};
