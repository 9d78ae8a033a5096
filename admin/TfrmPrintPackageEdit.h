#pragma once

#include "PrintPackage.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// One print package ("打印套餐设置"): name, prints and amount in whole units. No input checks.
// UI thread; created by the package list.
class TfrmPrintPackageEdit final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmPrintPackageEdit)

public:
  explicit TfrmPrintPackageEdit(const TPrintPackage& package, QWidget* parent = nullptr);

  [[nodiscard]] TPrintPackage package() const;

private:
  QLineEdit* m_name = nullptr;
  QSpinBox* m_copies = nullptr;
  QSpinBox* m_amount = nullptr;
};
