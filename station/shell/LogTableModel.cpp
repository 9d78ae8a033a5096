/*
 * Serves the log table from the live entry list. The row count is set from outside, while text and
 * styling are looked up entry by entry whenever a view asks. A new entry therefore stays out of
 * sight until setRowCount raises the count.
 */
#include "shell/LogTableModel.h"

#include "LogList.h"

#include <QBrush>
#include <QFont>

LogTableModel::LogTableModel(const LogList& entries, QObject* parent) : QAbstractTableModel(parent), m_entries(entries) {}

void LogTableModel::setRowCount(int rows) {
  // The reset makes attached views drop their indexes and ask for the count again, so m_rows
  // changes between the two calls.
  beginResetModel();
  m_rows = qMax(0, rows);
  endResetModel();
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children in a flat table, so a valid parent reports none.
  return parent.isValid() ? 0 : m_rows;
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows) {
    return {};
  }
  const auto entry = m_entries.at(index.row());
  if (!entry) {
    return {};
  }
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    switch (index.column()) {
    case 0: return entry->Time.toString(QStringLiteral("HH:mm:ss"));
    case 1: return entry->Action;
    case 2: return entry->Nodes;
    default: return {};
    }
  case Qt::FontRole:
    // Only 0 counts as failure here and below.
    if (entry->Success == 0) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return {};
  case Qt::ForegroundRole: return QBrush(entry->Success == 0 ? Qt::red : Qt::black);
  default: return {};
  }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return {};
  }
  switch (section) {
  case 0: return QStringLiteral("时间");
  case 1: return QStringLiteral("事件");
  case 2: return QStringLiteral("备注");
  default: return {};
  }
}
