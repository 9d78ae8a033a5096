/*
 * Lays out a fixed-size form whose one piece of state is its line edit: the check box switches the
 * echo mode and the two buttons end the dialog through accept or reject. password() reads the edit
 * directly, whatever the result was, so a caller has to look at the result first.
 */
#include "wifi/TfrmWifiPWd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmWifiPWd::TfrmWifiPWd(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmWifiPWd"));
  setWindowTitle(QStringLiteral("请输入网络密码"));
  setFixedSize(307, 169);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("无线密码: "), this), 0, 0);
  m_edtPassword = new QLineEdit(this);
  m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
  // Has to match the unticked box: toggled fires on a change, so it does not set the starting
  // mode.
  m_edtPassword->setEchoMode(QLineEdit::Password);
  grid->addWidget(m_edtPassword, 0, 1, 1, 2);
  auto* show = new QCheckBox(QStringLiteral("显示字符"), this);
  show->setObjectName(QStringLiteral("chkShowPwd"));
  grid->addWidget(show, 1, 1, 1, 2);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  ok->setDefault(true);
  grid->addWidget(ok, 2, 1);
  grid->addWidget(cancel, 2, 2);
  connect(show, &QCheckBox::toggled, this,
          [this](bool on) { m_edtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmWifiPWd::password() const { return m_edtPassword->text(); }
