/*
 * Connects an editable list to the shared program catalogue. Each callback changes
 * ThridPrograms(), saves it, redraws the list and then writes the log entry; a dialog that is not
 * accepted changes nothing.
 */
#include "ThridProgramList.h"

#include "EditableList.h"
#include "OperationLog.h"
#include "TfrmThridprogramedit.h"
#include "ThridProgramCatalogue.h"

namespace {

// Rows are rebuilt in catalogue order, which is why the callbacks can use a row number as the
// catalogue index.
void show(EditableList& list) {
  QList<QStringList> rows;
  for (const TThridProgram& program : ThridPrograms()) {
    rows.append({program.name, program.path});
  }
  list.setRows(rows);
}

QString changeText(const TThridProgram& program) {
  return QStringLiteral("修改三方程序设置 ：") + program.name + QStringLiteral("; 路径： ") + program.path;
}

} // namespace

void AttachThridProgramEditor(EditableList& list, const AdminPrompter& prompter) {
  list.setColumnWidths({200, 600});
  show(list);
  // The callbacks run long after this function returns, so they hold a pointer to the list and
  // their own copy of the prompter.
  EditableList* target = &list;
  list.onAdd = [target, prompter] {
    TfrmThridprogramedit editor({}, prompter.chooseFile, target->window());
    if (prompter.exec(editor) != QDialog::Accepted) {
      return;
    }
    ThridPrograms().append(editor.program());
    SaveThridPrograms();
    show(*target);
    AddLog(changeText(editor.program()), kLogSucceeded, 1);
  };
  list.onEdit = [target, prompter](int row) {
    if (row < 0 || row >= ThridPrograms().size()) {
      return;
    }
    TfrmThridprogramedit editor(ThridPrograms().at(row), prompter.chooseFile, target->window());
    if (prompter.exec(editor) != QDialog::Accepted) {
      return;
    }
    ThridPrograms()[row] = editor.program();
    SaveThridPrograms();
    show(*target);
    AddLog(changeText(editor.program()), kLogSucceeded, 1);
  };
  list.onRemove = [target](int row) {
    if (row >= ThridPrograms().size()) {
      return;
    }
    // The name is taken along with the removed entry because the log line needs it afterwards.
    const QString name = ThridPrograms().takeAt(row).name;
    SaveThridPrograms();
    show(*target);
    AddLog(QStringLiteral("删除三方程序：") + name, kLogSucceeded, 1);
  };
}
