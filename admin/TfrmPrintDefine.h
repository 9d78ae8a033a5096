#pragma once

#include "AdminPrompter.h"

#include <QDialog>

class EditableList;
class QCheckBox;

// The printer brand filter ("打印机型号设置"): which driver-name keywords the printer binding
// lists keep. "确定" stores EnabledDefine and PrintKeyWord and saves the configuration;
// "取消" discards the edits. UI thread; opened by the settings dialog's hidden key.
class TfrmPrintDefine final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmPrintDefine)

public:
  TfrmPrintDefine(const AdminPrompter& prompter, QWidget* parent = nullptr);

private:
  void editKeyword(int row);
  void onSave();

  AdminPrompter m_prompter;
  QCheckBox* m_enabled = nullptr;
  EditableList* m_keywords = nullptr;
};
