#pragma once

#include "PanelContext.h"

class EditableList;

// A list of names kept in one setting (scan folders, operators, photographers): "添加" asks
// for a name with an input box, a double click edits it (TfrmEdit), "删除" removes the
// selected row. With a default field the rows carry check boxes and at most one is ticked:
// the ticked row becomes the default. The names reach the configuration with "确定".
struct NameListKind {
  const char* list;
  const char* add;
  const char* remove;
  QString column;
  QString askLabel;     // "输入打印员名称"
  QString editCaption;  // "修改打印员"; empty: no double-click edit
};

using NameField = std::function<QString&(TClientConfig&)>;

EditableList* BindNameList(PanelContext& context, QWidget* parent, const NameListKind& kind, NameField names,
                           NameField defaultName = {});

// The names of a list's rows, in row order.
[[nodiscard]] QStringList NameRows(const EditableList& list);
