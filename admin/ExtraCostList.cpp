/*
 * Connects an EditableList to the extra-cost items of the client configuration. Each action
 * changes the configuration first, then saves, then rebuilds the rows from it with show, and logs
 * last. Add and edit take their item from a dialog, while delete works on the rows read back from
 * the list.
 */
#include "ExtraCostList.h"

#include "ClientConfig.h"
#include "EditableList.h"
#include "ExtraCostCatalogue.h"
#include "OperationLog.h"
#include "TfrmExtraCostEdit.h"

namespace {

// Two decimals in the C locale, so 12.5 becomes "12.50". storeRows parses this text back, so it
// must stay a plain number without currency sign or grouping.
QString money(double value) { return QString::number(value, 'f', 2); }

void show(EditableList& list) {
  QList<QStringList> rows;
  for (const ExtraCostItem& item : ClientConfig().ExtraCosts) {
    rows.append({item.name, money(item.price)});
  }
  list.setRows(rows);
}

// The array as the list shows it; counts stay as they were.
void storeRows(const QList<QStringList>& rows) {
  EditClientConfig([&](TClientConfig& config) {
    // Resizing and then rewriting by position makes item i match row i; a price that does not
    // parse is stored as 0.
    config.ExtraCosts.resize(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
      bool ok = false;
      const double price = rows[i].value(1).toDouble(&ok);
      config.ExtraCosts[i].name = CutExtraCostName(rows[i].value(0));
      config.ExtraCosts[i].price = ok ? price : 0.0;
    }
  });
  SaveExtraCosts();
}

} // namespace

void AttachExtraCostEditor(EditableList& list, const AdminPrompter& prompter) {
  show(list);
  // The callbacks are stored in the list itself, so this pointer cannot outlive it. The prompter
  // is captured by copy because the caller's reference may end first.
  EditableList* target = &list;
  list.onAdd = [target, prompter] {
    TfrmExtraCostEdit editor({}, prompter.message, target->window());
    if (prompter.exec(editor) != QDialog::Accepted) {
      return;
    }
    const ExtraCostItem item = editor.item();
    EditClientConfig([&](TClientConfig& config) { config.ExtraCosts.append(item); });
    SaveExtraCosts();
    show(*target);
    AddLog(QStringLiteral("修改额外收费项：添加项：%1 ; 金额：%2").arg(item.name, money(item.price)), kLogSucceeded, 1);
  };
  list.onEdit = [target, prompter](int row) {
    // The row indexes the configuration, not the list, so it is checked against that array; this
    // also stops a -1.
    if (row < 0 || row >= ClientConfig().ExtraCosts.size()) {
      return;
    }
    TfrmExtraCostEdit editor(ClientConfig().ExtraCosts.at(row), prompter.message, target->window());
    if (prompter.exec(editor) != QDialog::Accepted) {
      return;
    }
    const ExtraCostItem item = editor.item();
    EditClientConfig([&](TClientConfig& config) {
      // Only name and price are assigned, so the item's other fields survive an edit.
      config.ExtraCosts[row].name = item.name;
      config.ExtraCosts[row].price = item.price;
    });
    SaveExtraCosts();
    show(*target);
    AddLog(QStringLiteral("修改额外收费项：%1 ; 金额：%2").arg(item.name, money(item.price)), kLogSucceeded, 1);
  };
  list.onRemove = [target](int row) {
    QList<QStringList> rows = target->rows();
    // The name is taken before the row goes, because the log line needs it afterwards.
    const QString name = rows.value(row).value(0);
    rows.removeAt(row);
    storeRows(rows);
    show(*target);
    AddLog(QStringLiteral("修改额外收费项：删除项：") + name, kLogSucceeded, 1);
  };
}
