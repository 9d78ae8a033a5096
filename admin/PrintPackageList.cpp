/*
 * Connects the package list on screen to the shared catalogue. Adding, editing and removing each
 * change the catalogue first and then run one common step that saves it, redraws the rows, tells
 * the panel and writes the log.
 */
#include "PrintPackageList.h"

#include "EditableList.h"
#include "OperationLog.h"
#include "PrintPackageCatalogue.h"
#include "TfrmPrintPackageEdit.h"

namespace {

void show(EditableList& list) {
  QList<QStringList> rows;
  for (const TPrintPackage& package : PrintPackages()) {
    rows.append({package.name, QString::number(package.copies), QString::number(package.amount)});
  }
  list.setRows(rows);
}

} // namespace

void AttachPrintPackageEditor(EditableList& list, const AdminPrompter& prompter, std::function<void()> changed) {
  show(list);
  // The handlers outlive this call, so they capture a pointer to the list, not the local
  // reference.
  EditableList* target = &list;
  auto after = [target, changed](const QString& logText) {
    SavePrintPackages();
    show(*target);
    // Called after the catalogue has changed, so a box refilled here gets the new names; an empty
    // function is allowed.
    if (changed) {
      changed();
    }
    AddLog(logText, kLogSucceeded, 1);
  };
  list.onAdd = [target, prompter, after] {
    TfrmPrintPackageEdit editor({}, target->window());
    if (prompter.exec(editor) != QDialog::Accepted) {
      return;
    }
    PrintPackages().append(editor.package());
    after(QStringLiteral("修改套餐设置 ：") + editor.package().name);
  };
  list.onEdit = [target, prompter, after](int row) {
    // A row outside the catalogue is ignored, since at() requires a valid index.
    if (row < 0 || row >= PrintPackages().size()) {
      return;
    }
    TfrmPrintPackageEdit editor(PrintPackages().at(row), target->window());
    if (prompter.exec(editor) != QDialog::Accepted) {
      return;
    }
    PrintPackages()[row] = editor.package();
    after(QStringLiteral("修改打印套餐设置 ：") + editor.package().name);
  };
  list.onRemove = [after](int row) {
    if (row >= PrintPackages().size()) {
      return;
    }
    // The name is taken from the removed package, since the log needs it after the entry is gone.
    const QString name = PrintPackages().takeAt(row).name;
    after(QStringLiteral("删除套餐：") + name);
  };
}
