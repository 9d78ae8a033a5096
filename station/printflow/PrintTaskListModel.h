#pragma once

#include <QAbstractTableModel>

class TPrintThread;

// The state shown for a job that waits because its printer cannot print: "等待打印机：缺纸".
[[nodiscard]] QString PrinterWaitText(const QString& problemWord);
struct PrintTask;

// The rows of the print task list lvPrintTask: row i is task i of the print queue, read
// through the queue's lock each time it is painted. The row count follows the queue when
// refreshRowCount() is called (on every "queue changed" report and after every job joins);
// a row the queue no longer has shows empty until then. UI thread only; owned by the print
// commands.
class PrintTaskListModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PrintTaskListModel)

public:
  enum Column { FileNameColumn, PrinterColumn, SizeColumn, StateColumn, ColumnCount };

  explicit PrintTaskListModel(const TPrintThread& queue, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void refreshRowCount();
  // Repaints the row of a task (its state changed); nothing when it has left the queue.
  void refreshTask(const PrintTask* task);
  void refreshAll();

  // The column widths of the list (the state column takes the rest).
  static constexpr int kColumnWidths[] = {90, 155, 42};

private:
  const TPrintThread& m_queue;
  int m_rowCount = 0;
};
