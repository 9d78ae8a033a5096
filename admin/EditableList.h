#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidget;

// A list with "添加" and "删除" buttons whose rows are edited by a double click: the shape of
// every catalogue and name list of the settings. The owner decides what the three actions
// do; "删除" and the double click reach it only with a row. UI thread; owned by its panel.
class EditableList final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(EditableList)

public:
  struct Names {
    QString list;
    QString add;
    QString remove;
  };
  EditableList(const Names& names, const QStringList& columns, QWidget* parent = nullptr);

  void setRows(const QList<QStringList>& rows);
  [[nodiscard]] QList<QStringList> rows() const;
  [[nodiscard]] int currentRow() const;
  [[nodiscard]] QTreeWidget* list() const { return m_list; }
  [[nodiscard]] QPushButton* addButton() const { return m_add; }
  [[nodiscard]] QPushButton* removeButton() const { return m_remove; }
  void setColumnWidths(const QList<int>& widths);

  std::function<void()> onAdd;
  std::function<void(int row)> onEdit;
  std::function<void(int row)> onRemove;

private:
  QTreeWidget* m_list = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
};
