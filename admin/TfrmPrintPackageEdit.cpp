/*
 * Dialog that edits one print package. The constructor fills three inputs from the package it is
 * given, and package() builds a new value from whatever the inputs hold at that moment. "确定" and
 * "取消" only end the dialog with Accepted or Rejected, so the caller looks at the result first and
 * then calls package() while the dialog still exists.
 */
#include "TfrmPrintPackageEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TfrmPrintPackageEdit::TfrmPrintPackageEdit(const TPrintPackage& package, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmPrintPackageEdit"));
  setWindowTitle(QStringLiteral("打印套餐设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(317, 218);

  m_name = new QLineEdit(package.name, this);
  m_name->setObjectName(QStringLiteral("edtName"));
  m_copies = new QSpinBox(this);
  m_copies->setObjectName(QStringLiteral("edtPrintCopies"));
  // The range must come before the value: a new spin box stops at 99, so 150 copies would be cut
  // to 99. A stored 12000 is shown, and returned, as 9999.
  m_copies->setRange(0, 9999);
  m_copies->setValue(package.copies);
  m_amount = new QSpinBox(this);  // a spin box takes digits only
  m_amount->setObjectName(QStringLiteral("edtAmount"));
  m_amount->setRange(0, 999999);
  m_amount->setValue(package.amount);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("套餐名称："), m_name);
  form->addRow(QStringLiteral("打印份数："), m_copies);
  form->addRow(QStringLiteral("金额："), m_amount);
  form->addRow(buttons);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TPrintPackage TfrmPrintPackageEdit::package() const { return {m_name->text(), m_copies->value(), m_amount->value()}; }
