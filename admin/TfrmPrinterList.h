#pragma once

#include "AdminPrompter.h"
#include "ClientConfig.h"
#include "PrinterBackend.h"

#include <QDialog>

class QListWidget;

// The printers a binding may choose from: every installed printer, or with the brand filter
// on, for each keyword in turn (split at ',' only) the printers whose driver name contains
// it without regard to case; a printer matching two keywords appears twice. Pure.
[[nodiscard]] QStringList BindingCandidates(const PrinterBackend& printers, const TPrintDefine& define);

// The binding dialog ("打印机列表") of one paper size: the candidates with the printers of
// that size's binding entries ticked. "确定" replaces those entries' lists by the ticked
// rows at once (in memory; the next SaveConfig stores them). UI thread.
class TfrmPrinterList final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmPrinterList)

public:
  TfrmPrinterList(const QStringList& candidates, int paperIndex, QWidget* parent = nullptr);

private:
  void onOk();

  int m_paperIndex = 0;
  QListWidget* m_list = nullptr;
};
