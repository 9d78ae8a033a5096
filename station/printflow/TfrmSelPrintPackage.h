#pragma once

#include "PrintPackage.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

// The package picker "打印套餐": one row per print package (name, copies, amount) with a
// check box; a click checks its row alone, so at most one package is chosen. After OK the
// caller reads chosenIndex(): the first checked row, or -1 for none. The caller places the
// dialog and runs it modally. UI thread only; owned by the caller.
class TfrmSelPrintPackage final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmSelPrintPackage)

public:
  explicit TfrmSelPrintPackage(const QList<TPrintPackage>& packages, QWidget* parent = nullptr);

  [[nodiscard]] int chosenIndex() const { return m_chosenIndex; }
  [[nodiscard]] QTreeWidget* list() const { return m_list; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void confirm();

  QTreeWidget* m_list = nullptr;
  int m_chosenIndex = -1;
};
