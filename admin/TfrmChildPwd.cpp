/*
 * Asks for one password and reports the outcome through the dialog result alone. "确定" goes to
 * onOk, which has IsSecondaryPassword check the text, while "取消" rejects directly. The entered
 * text is not offered to the caller.
 */
#include "TfrmChildPwd.h"

#include "PasswordRules.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmChildPwd::TfrmChildPwd(Notify notify, QWidget* parent) : QDialog(parent), m_notify(std::move(notify)) {
  setObjectName(QStringLiteral("TfrmChildPwd"));
  setWindowTitle(QStringLiteral("口令"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(314, 123);

  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("edtPassword"));
  m_password->setEchoMode(QLineEdit::Password);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);  // Enter in the edit acts as "确定"
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // An auto-default button becomes the default while it has the focus. With this off, Enter stays
  // with "确定".
  cancel->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("二级密码:"), this), 0, 0);
  layout->addWidget(m_password, 0, 1, 1, 2);
  layout->addWidget(ok, 1, 1);
  layout->addWidget(cancel, 1, 2);

  connect(ok, &QPushButton::clicked, this, &TfrmChildPwd::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChildPwd::onOk() {
  if (!IsSecondaryPassword(m_password->text())) {
    // The callback must be set, since calling an empty std::function throws.
    m_notify(QStringLiteral("错误"), QStringLiteral("密码错误"));
    m_password->setFocus();
    return;
  }
  accept();
}
