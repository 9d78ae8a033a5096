/*
 * Edits a copy of one item and gives it back by value. The constructor fills the edits, onOk lets
 * the dialog close only when both hold text, and the caller reads item() after acceptance. The
 * item passed in is not changed.
 */
#include "TfrmExtraCostEdit.h"

#include "ExtraCostCatalogue.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TfrmExtraCostEdit::TfrmExtraCostEdit(const ExtraCostItem& item, Notify notify, QWidget* parent)
    : QDialog(parent), m_notify(std::move(notify)) {
  setObjectName(QStringLiteral("TfrmExtraCostEdit"));
  setWindowTitle(QStringLiteral("额外收费项设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(300, 180);

  m_name = new QLineEdit(item.name, this);
  m_name->setObjectName(QStringLiteral("edtName"));
  m_price = new QLineEdit(QString::number(item.price), this);
  m_price->setObjectName(QStringLiteral("edtPrice"));
  // Limits the characters, not their order, so "1-2" can be typed and is left for item() to deal
  // with. An empty text matches too, hence the check in onOk.
  m_price->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), m_price));
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setAutoDefault(false);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("名称"), m_name);
  form->addRow(QStringLiteral("金额"), m_price);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  form->addRow(buttons);

  connect(ok, &QPushButton::clicked, this, &TfrmExtraCostEdit::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ExtraCostItem TfrmExtraCostEdit::item() const {
  bool ok = false;
  // "12.5" gives 12.5; "1-2" fails to convert and gives 0.
  const double price = m_price->text().toDouble(&ok);
  // The last field is always 0 and is not carried over from the item the dialog was opened with.
  return {CutExtraCostName(m_name->text()), ok ? price : 0.0, 0};
}

void TfrmExtraCostEdit::onOk() {
  if (m_name->text().isEmpty()) {
    m_notify(QStringLiteral("提示"), QStringLiteral("名称不允许为空"));
    m_name->setFocus();
    return;
  }
  if (m_price->text().isEmpty()) {
    m_notify(QStringLiteral("提示"), QStringLiteral("金额不允许为空"));
    m_price->setFocus();
    return;
  }
  accept();
}
