/*
 * Ties a tree widget and two buttons to callbacks the owner fills in. Rows live in the tree only
 * as text: setRows replaces them and rows reads them back. A click or double click just reports a
 * row index and changes nothing itself, so the owner has to update the list from its callback.
 */
#include "EditableList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

EditableList::EditableList(const Names& names, const QStringList& columns, QWidget* parent) : QWidget(parent) {
  m_list = new QTreeWidget(this);
  m_list->setObjectName(names.list);
  m_list->setHeaderLabels(columns);
  m_list->setRootIsDecorated(false);
  m_list->header()->setStretchLastSection(true);
  m_add = new QPushButton(QStringLiteral("添加"), this);
  m_add->setObjectName(names.add);
  m_remove = new QPushButton(QStringLiteral("删除"), this);
  m_remove->setObjectName(names.remove);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_add);
  buttons->addWidget(m_remove);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  layout->addLayout(buttons);

  // The callbacks are looked up at click time, so the owner may assign them after construction;
  // with none set the click does nothing.
  connect(m_add, &QPushButton::clicked, this, [this] {
    if (onAdd) {
      onAdd();
    }
  });
  connect(m_remove, &QPushButton::clicked, this, [this] {
    // With no current item currentRow gives -1 and the click ends here, so onRemove can use its
    // row as an index.
    if (const int row = currentRow(); row >= 0 && onRemove) {
      onRemove(row);
    }
  });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (onEdit) {
      onEdit(m_list->indexOfTopLevelItem(item));
    }
  });
}

void EditableList::setRows(const QList<QStringList>& rows) {
  m_list->clear();
  for (const QStringList& row : rows) {
    new QTreeWidgetItem(m_list, row);
  }
}

QList<QStringList> EditableList::rows() const {
  QList<QStringList> all;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    QStringList row;
    // The header decides how many cells are read, so rows come back equally long; a cell that was
    // not given reads as empty text.
    for (int c = 0; c < m_list->columnCount(); ++c) {
      row.append(m_list->topLevelItem(i)->text(c));
    }
    all.append(row);
  }
  return all;
}

int EditableList::currentRow() const {
  QTreeWidgetItem* item = m_list->currentItem();
  return item ? m_list->indexOfTopLevelItem(item) : -1;
}

void EditableList::setColumnWidths(const QList<int>& widths) {
  // The last column stretches to fill the list, which overrides a width given for it.
  for (int c = 0; c < widths.size(); ++c) {
    m_list->setColumnWidth(c, widths[c]);
  }
}
