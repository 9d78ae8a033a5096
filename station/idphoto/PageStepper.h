#pragma once

#include <functional>

class QHBoxLayout;
class QLabel;
class QWidget;

// The "上一页", "%d / %d", "下一页" row of the ID-photo and bookmark dialogs. UI thread; the
// widgets belong to the dialog.
struct PageStepper {
  QHBoxLayout* row = nullptr;
  QLabel* label = nullptr;  // lblPage

  // step(delta) runs for a click on btnprev (-1) or btnnext (+1).
  static PageStepper build(QWidget* parent, std::function<void(int delta)> step);
  // Shows the page, counted from 0, of the count ("0 / 0" without pages).
  void show(int page, int pageCount) const;
};

// The page a step leads to, or -1 when there is nowhere to go: paging needs two pages or
// more, and stops at the first and the last.
[[nodiscard]] int SteppedPage(int page, int pageCount, int delta);
