/*
 * Shows the print queue as a flat table without holding any task itself: data() asks the queue for
 * a row each time the view needs it. Only the row count is kept here, because Qt views must be
 * told of insertions and removals before they see them. The refresh methods bring that count and
 * the painted cells up to date after the queue has changed.
 */
#include "printflow/PrintTaskListModel.h"

#include "ClientConfig.h"
#include "NameTables.h"
#include "PhotoStoreNames.h"
#include "TPrintThread.h"

#include <QFileInfo>

QString PrinterWaitText(const QString& problemWord) { return QStringLiteral("等待打印机：") + problemWord; }

PrintTaskListModel::PrintTaskListModel(const TPrintThread& queue, QObject* parent)
    : QAbstractTableModel(parent), m_queue(queue) {}

// Reports the count last announced to the views, not the queue's current one; cells have no
// children.
int PrintTaskListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int PrintTaskListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PrintTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) {
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    return section == FileNameColumn ? QVariant() : QVariant(Qt::AlignCenter);
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  switch (section) {
  case FileNameColumn: return QStringLiteral("文件名");
  case PrinterColumn: return QStringLiteral("打印机名称");
  case SizeColumn: return QStringLiteral("尺寸");
  case StateColumn: return QStringLiteral("状态");
  default: return {};
  }
}

QVariant PrintTaskListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) {
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    return index.column() == FileNameColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
    return {};
  }
  // The queue may have become shorter since the last refreshRowCount(), so a row within m_rowCount
  // can be missing here.
  const std::optional<PrintQueueRow> row = m_queue.rowAt(index.row());
  if (!row.has_value()) {
    return {};
  }
  // This and the next case come before the tooltip check, so the full reason also shows as a
  // tooltip when the column cuts it off.
  if (index.column() == StateColumn && row->State == PrintTaskError && !row->FailureReason.isEmpty()) {
    // The operator sees why the job does not print, and can cancel it or fix the printer.
    return PrintStateNames[PrintTaskError] + QStringLiteral("：") + row->FailureReason;
  }
  if (index.column() == StateColumn && row->State == PrintTaskWaiting && !row->PrinterWait.isEmpty()) {
    return PrinterWaitText(row->PrinterWait);
  }
  if (role == Qt::ToolTipRole) {
    return {};
  }
  switch (index.column()) {
  case FileNameColumn:
    return FileNameWithoutExtension(row->PhotoPath);
  case PrinterColumn:
    // Receipt-only jobs show the receipt printer from the current configuration, the one
    // ChargeForJob also records.
    return row->Kind == PrintTaskReceiptOnly ? ClientConfig().ReceiptPrintName : row->PrinterName;
  case SizeColumn:
    return row->PaperIndex < PaperSizeNames.size() ? PaperSizeNames[row->PaperIndex] : QString();
  case StateColumn:
    return row->State < PrintStateNames.size() ? PrintStateNames[row->State] : QString();
  default:
    return {};
  }
}

void PrintTaskListModel::refreshRowCount() {
  const int count = m_queue.TaskCount();
  // Rows are added or removed at the end, whichever task left: going from 5 to 3 removes rows 3
  // and 4. m_rowCount must change between the begin and end calls.
  if (count > m_rowCount) {
    beginInsertRows({}, m_rowCount, count - 1);
    m_rowCount = count;
    endInsertRows();
  } else if (count < m_rowCount) {
    beginRemoveRows({}, count, m_rowCount - 1);
    m_rowCount = count;
    endRemoveRows();
  }
  refreshAll(); // tasks move up as others leave the queue
}

void PrintTaskListModel::refreshTask(const PrintTask* task) {
  const int row = m_queue.indexOf(task);
  // A task that joined after the last refreshRowCount() has an index the views do not know yet, so
  // no signal is sent for it.
  if (row >= 0 && row < m_rowCount) {
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
  }
}

void PrintTaskListModel::refreshAll() {
  // With no rows, index(-1, ...) would be invalid, so nothing is emitted.
  if (m_rowCount > 0) {
    Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, ColumnCount - 1));
  }
}
