#pragma once

#include <QAbstractTableModel>

class LogList;

// The log window's rows: row n is entry n of the operation log, read from the live list
// when it is drawn (the list only grows while the window is open; a row past its end shows
// empty). The row count changes only when the window sets it, as a virtual list does.
// Failed entries are drawn bold and red. UI thread only.
class LogTableModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(LogTableModel)

public:
  explicit LogTableModel(const LogList& entries, QObject* parent = nullptr);

  void setRowCount(int rows);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  const LogList& m_entries;
  int m_rows = 0;
};
