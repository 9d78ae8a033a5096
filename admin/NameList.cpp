/*
 * Keeps a list of names, and optionally one ticked default, in step with the configuration.
 * BindNameList registers a load step that fills the tree and a store step that joins the rows into
 * one comma-separated text. In between, add, edit and delete change only the tree, so the tree is
 * the working copy until the binder stores it.
 */
#include "NameList.h"

#include "ConfigNames.h"
#include "EditableList.h"
#include "OneLineEdit.h"

#include <QTreeWidget>

namespace {

QTreeWidgetItem* addRow(QTreeWidget* list, const QString& name, bool checks) {
  auto* item = new QTreeWidgetItem(list, {name});
  if (checks) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  return item;
}

} // namespace

QStringList NameRows(const EditableList& list) {
  QStringList names;
  for (const QStringList& row : list.rows()) {
    names.append(row.value(0));
  }
  return names;
}

EditableList* BindNameList(PanelContext& context, QWidget* parent, const NameListKind& kind, NameField names,
                           NameField defaultName) {
  auto* list = new EditableList({QLatin1String(kind.list), QLatin1String(kind.add), QLatin1String(kind.remove)},
                                {kind.column}, parent);
  // An unset defaultName switches off check boxes, the single-tick rule and the storing of a
  // default together.
  const bool checks = static_cast<bool>(defaultName);
  QTreeWidget* tree = list->list();

  context.binder.add(
      [tree, names, defaultName, checks](const TClientConfig& config) {
        tree->clear();
        // The accessors take a writable configuration, while loading gets a const one, so they run
        // on a copy.
        TClientConfig copy = config;
        const QString current = checks ? defaultName(copy) : QString();
        for (const QString& name : SplitConfigNames(names(copy))) {
          QTreeWidgetItem* item = addRow(tree, name, checks);
          if (checks && name == current) {
            // Ticking fires the itemChanged handler below, so if the default name occurs twice the
            // last such row keeps the tick.
            item->setCheckState(0, Qt::Checked);
          }
        }
      },
      [list, names, defaultName, checks, tree](TClientConfig& config) {
        // Rows A, B and C are stored as "A,B,C".
        names(config) = NameRows(*list).join(u',');
        if (checks) {
          // Takes the first ticked row; with none ticked the default is stored as empty text.
          QString ticked;
          for (int i = 0; i < tree->topLevelItemCount() && ticked.isEmpty(); ++i) {
            if (tree->topLevelItem(i)->checkState(0) == Qt::Checked) {
              ticked = tree->topLevelItem(i)->text(0);
            }
          }
          defaultName(config) = ticked;
        }
      });

  if (checks) {
    // At most one current operator or photographer: ticking a row unticks the others.
    QObject::connect(tree, &QTreeWidget::itemChanged, list, [tree](QTreeWidgetItem* changed) {
      if (changed->checkState(0) != Qt::Checked) {
        return;
      }
      // Unticking the others would emit itemChanged again for each row, so the tree's signals are
      // held back during the loop.
      const QSignalBlocker blocker(tree);
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i) != changed) {
          tree->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        }
      }
      tree->viewport()->update();
    });
  }
  const AdminPrompter prompter = context.prompter;
  list->onAdd = [tree, prompter, kind, checks] {
    const auto name = prompter.askText(QStringLiteral("添加"), kind.askLabel);
    // A cancelled prompt and an empty answer both add nothing.
    if (name && !name->isEmpty()) {
      addRow(tree, *name, checks);
    }
  };
  // takeTopLevelItem hands the item over to the caller, so it has to be deleted here; for an
  // invalid row it gives null and the delete does nothing.
  list->onRemove = [tree](int row) { delete tree->takeTopLevelItem(row); };
  if (!kind.editCaption.isEmpty()) {
    list->onEdit = [tree, prompter, kind, list](int row) {
      QTreeWidgetItem* item = tree->topLevelItem(row);
      if (!item) {
        return;
      }
      OneLineEdit editor(OneLineEdit::TfrmEdit(kind.editCaption), item->text(0), prompter.message, list->window());
      if (prompter.exec(editor) == QDialog::Accepted) {
        // Only the text changes, so a ticked row stays ticked and its new name is what gets stored
        // as the default.
        item->setText(0, editor.text());
      }
    };
  }
  return list;
}
