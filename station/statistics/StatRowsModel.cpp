/*
 * Serves rows of values to a tree view as a flat table. The captions given at construction fix the
 * number of columns, while setRows swaps the whole content. NewStatisticsList builds a view with
 * such a model for one tab, and StatisticsRowsOf gets the model back from the view, so a caller
 * can keep just the view.
 */
#include "statistics/StatRowsModel.h"

#include <QHeaderView>
#include <QTreeView>

StatRowsModel::StatRowsModel(QStringList captions, QObject* parent)
    : QAbstractTableModel(parent), m_captions(std::move(captions)) {}

StatRowsModel::~StatRowsModel() = default;

void StatRowsModel::setRows(StatRows rows) {
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

void StatRowsModel::clear() { setRows({}); }

// A valid parent is a row, and rows have no children; returning the row count for it would make
// the tree endless.
int StatRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int StatRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant StatRowsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size()) {
    return {};
  }
  // value() gives an empty cell when a row has fewer entries than there are captions.
  return m_rows.at(index.row()).value(index.column());
}

QVariant StatRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return {};
  }
  return m_captions.value(section);
}

QTreeView* NewStatisticsList(StatTab tab, QWidget* parent) {
  auto* list = new QTreeView(parent);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAlternatingRowColors(true);
  // setModel takes no ownership, so the list is made the model's parent. Column widths are set
  // after it, once the columns exist.
  list->setModel(new StatRowsModel(TabCaptions(tab), list));
  list->header()->setDefaultSectionSize(tab == StatTab::Financial ? 80 : 100);
  if (tab == StatTab::Upload) {
    list->setColumnWidth(1, 300);
  }
  return list;
}

// Gives null for a null list, a list without a model or one whose model is of another type, such
// as a proxy.
StatRowsModel* StatisticsRowsOf(const QTreeView* list) {
  return list != nullptr ? qobject_cast<StatRowsModel*>(list->model()) : nullptr;
}
