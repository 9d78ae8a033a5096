#pragma once

#include "ExtraCost.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

// The extra-cost picker "额外收费项": one row per catalogue item with a check box; the
// caller presets the current choice, places the dialog and runs it modally, and after OK
// reads the chosen items (name, price, count 1 each, in catalogue order). Cancel leaves the
// preset choice as it was. UI thread only; owned by the caller.
class TfrmSelExtraCost final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmSelExtraCost)

public:
  explicit TfrmSelExtraCost(TExtaCostArray catalogue, QWidget* parent = nullptr);

  // The choice the rows start checked from; rows are matched by name, case respected.
  void setChoice(const TExtaCostArray& choice);
  [[nodiscard]] const TExtaCostArray& choice() const { return m_choice; }
  [[nodiscard]] int itemCount() const { return m_itemCount; }

  [[nodiscard]] QTreeWidget* list() const { return m_list; }

  // The price as the list shows it: the shortest decimal form that reads back the same.
  [[nodiscard]] static QString priceText(double price);

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void fill();
  void confirm();

  TExtaCostArray m_catalogue;
  TExtaCostArray m_choice;
  int m_itemCount = 0;
  QTreeWidget* m_list = nullptr;
};
