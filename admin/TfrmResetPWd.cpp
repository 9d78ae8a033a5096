/*
 * Collects and checks the input for changing one of two passwords. The radio buttons decide which
 * group is active; group(), chosen() and applyGroup() all derive from that one choice, so nothing
 * else has to be kept in step. onOk passes the chosen group's three texts to PasswordChangeRefusal
 * and closes the dialog only when no refusal comes back. The caller then reads group() and
 * newPassword() from the dialog, which must still exist.
 */
#include "TfrmResetPWd.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit* maskedEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

} // namespace

TfrmResetPWd::TfrmResetPWd(Notify notify, QWidget* parent) : QDialog(parent), m_notify(std::move(notify)) {
  setObjectName(QStringLiteral("TfrmResetPWd"));
  setWindowTitle(QStringLiteral("修改密码"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(569, 324);

  auto* style = new QGroupBox(QStringLiteral("修改密码"), this);
  style->setObjectName(QStringLiteral("grpstyle"));
  m_style = new QButtonGroup(this);
  auto* styleLayout = new QHBoxLayout(style);
  const QStringList items{QStringLiteral("系统密码"), QStringLiteral("二级密码")};
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i], style);
    // The loop index becomes the button id that group() tests: 0 is the system password, 1 the
    // secondary one. Reordering the captions would swap the two meanings.
    m_style->addButton(radio, i);
    styleLayout->addWidget(radio);
  }
  m_style->button(0)->setChecked(true);

  m_system = makeGroup(QStringLiteral("grpSystem"), QStringLiteral("系统密码"), "edtOld", "edtNew", "edtcofmir",
                       m_systemEdits);
  m_child = makeGroup(QStringLiteral("grpChild"), QStringLiteral("二级密码"), "edtchildold", "edtchildnew",
                      "edtchildcofmir", m_childEdits);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* groups = new QHBoxLayout;
  groups->addWidget(m_system);
  groups->addWidget(m_child);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(style);
  layout->addLayout(groups);
  layout->addLayout(buttons);

  connect(m_style, &QButtonGroup::idClicked, this, &TfrmResetPWd::applyGroup);
  connect(ok, &QPushButton::clicked, this, &TfrmResetPWd::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Checking a button in code does not emit idClicked, so the first enabling is done by hand. It
  // needs both groups to exist already.
  applyGroup();
}

// Builds one group of three masked inputs and hands their pointers back through edits. The group
// owns the inputs, so disabling it disables them too.
QGroupBox* TfrmResetPWd::makeGroup(const QString& name, const QString& caption, const char* oldName,
                                   const char* newName, const char* confirmName, Edits& edits) {
  auto* group = new QGroupBox(caption, this);
  group->setObjectName(name);
  edits.old = maskedEdit(oldName, group);
  edits.fresh = maskedEdit(newName, group);
  edits.confirmation = maskedEdit(confirmName, group);
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("原始密码："), edits.old);
  form->addRow(QStringLiteral("新密码："), edits.fresh);
  form->addRow(QStringLiteral("新密码："), edits.confirmation);
  return group;
}

PasswordGroup TfrmResetPWd::group() const {
  // Any id other than 1 counts as the system password, including the -1 that Qt returns when
  // nothing is checked.
  return m_style->checkedId() == 1 ? PasswordGroup::Secondary : PasswordGroup::System;
}

QString TfrmResetPWd::newPassword() const { return chosen().fresh->text(); }

const TfrmResetPWd::Edits& TfrmResetPWd::chosen() const {
  return group() == PasswordGroup::System ? m_systemEdits : m_childEdits;
}

void TfrmResetPWd::applyGroup() {
  m_system->setEnabled(group() == PasswordGroup::System);
  m_child->setEnabled(group() == PasswordGroup::Secondary);
}

void TfrmResetPWd::onOk() {
  const Edits& edits = chosen();
  if (const auto refusal =
          PasswordChangeRefusal(group(), edits.old->text(), edits.fresh->text(), edits.confirmation->text())) {
    // The dialog stays open with the typed texts in place, so the user can correct them and try
    // again. Text left in the other group is not looked at.
    m_notify(QStringLiteral("提示"), *refusal);
    return;
  }
  accept();
}
