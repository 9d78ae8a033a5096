#pragma once

#include "ExtraCost.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// One extra-cost item ("额外收费项设置"): name and unit price. Refuses an empty name or price;
// a price that is not a number counts as 0. UI thread; created by the extra-cost list.
class TfrmExtraCostEdit final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmExtraCostEdit)

public:
  using Notify = std::function<void(const QString& caption, const QString& text)>;
  TfrmExtraCostEdit(const ExtraCostItem& item, Notify notify, QWidget* parent = nullptr);

  [[nodiscard]] ExtraCostItem item() const;

private:
  void onOk();

  Notify m_notify;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_price = nullptr;
};
