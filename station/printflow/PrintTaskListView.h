#pragma once

#include <QTreeView>

// The print task list lvPrintTask: a report list whose model is the print queue. While the
// queue is empty it says so instead of showing a blank box. UI thread only.
class PrintTaskListView final : public QTreeView {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PrintTaskListView)

public:
  explicit PrintTaskListView(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};
