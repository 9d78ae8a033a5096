/*
 * Asks for the password before the program is left and reports the outcome as the dialog's result;
 * leaving itself is up to the caller. confirm() takes one of two ways. Without a logout, the local
 * check alone decides. With one, the account check comes first, then a request goes out and the
 * dialog stays open until onLogoutReply() gets the answer through the port.
 */
#include "shell/TfrmExit.h"

#include "AccountLogin.h"
#include "MessagePort.h"
#include "OperationLog.h"
#include "ServiceReply.h"
#include "UserInfo.h"
#include "account/AccountTexts.h"
#include "account/DialogReplyPort.h"
#include "shell/IPrompter.h"
#include "shell/MainWindowTexts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmExit::TfrmExit(const QString& caption, PasswordCheck check, IPrompter& prompter, QWidget* parent)
    : QDialog(parent), m_check(std::move(check)), m_prompter(prompter) {
  setObjectName(QStringLiteral("TfrmExit"));
  setWindowTitle(caption.isEmpty() ? QStringLiteral("退出") : caption);
  setWindowFlag(Qt::WindowStaysOnTopHint);

  m_edtPassword = new QLineEdit(this);
  m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
  m_edtPassword->setEchoMode(QLineEdit::Password);
  m_edtPassword->setMinimumWidth(200);
  m_btnExit = new QPushButton(QStringLiteral("确定"), this);
  m_btnExit->setObjectName(QStringLiteral("btnExit"));
  m_btnExit->setDefault(true); // Enter in the password box presses it
  m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
  m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("登录密码:"), m_edtPassword);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_btnExit);
  buttons->addWidget(m_btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(16);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(m_btnExit, &QPushButton::clicked, this, &TfrmExit::confirm);
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Calling this again swaps the callbacks but keeps the one reply port.
void TfrmExit::setLogout(Logout logout) {
  m_logout = std::move(logout);
  if (m_port == nullptr) {
    m_port = CreateDialogReplyPort(this, [this](qint64 wParam, const MessagePayload& payload) {
      onLogoutReply(wParam, payload);
    });
  }
}

void TfrmExit::confirm() {
  // Asked at every press, so the way taken follows the state at that moment. A missing
  // accountCheck counts as a wrong password, and request must be set whenever applies can return
  // true.
  if (m_logout.applies && m_logout.applies()) {
    if (!m_logout.accountCheck || !m_logout.accountCheck(m_edtPassword->text())) {
      m_prompter.error(MainText::kErrorCaption, QStringLiteral("密码错误"));
      m_edtPassword->setFocus();
      m_edtPassword->selectAll();
      return;
    }
    // Blocks a second request while one is under way; cancelling stays possible.
    m_btnExit->setEnabled(false);
    m_logout.request(m_port, RequestKind::Logout, QString());
    return;
  }
  // Without a check function no password is accepted.
  if (m_check && m_check(m_edtPassword->text())) {
    accept();
    return;
  }
  m_prompter.error(MainText::kErrorCaption, QStringLiteral("密码错误"));
  m_edtPassword->setFocus();
  m_edtPassword->selectAll();
}

void TfrmExit::onLogoutReply(qint64 wParam, const MessagePayload& payload) {
  const QString mid = UserInfoSnapshot().mid;
  if (wParam == 1) {
    AddLog(AccountText::kLogoutOk + mid, QStringLiteral("操作成功 "), 1);
    ApplyLoggedOut();
    accept();
    return;
  }
  AddLog(AccountText::kLogoutFailed + mid, QStringLiteral("操作失败 "), 0);
  // A reply that can't be parsed leaves the caption empty, and the question is asked all the same.
  const auto failure = ParseServiceReply(payload.text());
  const QString caption = failure ? JsonText(failure->value(QStringLiteral("result"))) : QString();
  // Yes closes the dialog as a success does, but without ApplyLoggedOut().
  if (m_prompter.question(caption, AccountText::kForceExitQuestion)) {
    AddLog(AccountText::kLogoutForced + mid, QStringLiteral("网络退出失败"), 0);
    accept();
    return;
  }
  // Declining to force the exit allows another try.
  m_btnExit->setEnabled(true);
}
