#pragma once

#include "StatisticsTables.h"

#include <QAbstractTableModel>

class QTreeView;
class QWidget;

// The rows of one statistics tab as its list shows them: the tab's captions as the header, one
// row per record in query or reply order. A whole result replaces the rows in one reset, so a
// year of records is shown without building a widget item per row, and the export reads the
// same rows back. UI thread; owned by its list.
class StatRowsModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(StatRowsModel)

public:
  StatRowsModel(QStringList captions, QObject* parent);
  ~StatRowsModel() override;

  void setRows(StatRows rows);
  void clear();
  [[nodiscard]] const StatRows& rows() const { return m_rows; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  QStringList m_captions;
  StatRows m_rows;
};

// The list of one tab: a flat tree view with alternating rows over its own StatRowsModel.
[[nodiscard]] QTreeView* NewStatisticsList(StatTab tab, QWidget* parent);
[[nodiscard]] StatRowsModel* StatisticsRowsOf(const QTreeView* list);
