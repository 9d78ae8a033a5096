/*
 * Runs the login dialog. login() either compares the password digest with the local one and closes
 * at once, or sends it to the service and returns; the answer comes later through the port to
 * onReply(). From there the dialog is accepted, stays open for another try, or offers to go
 * offline. The shared user info is updated before the dialog closes, so the caller can read it as
 * soon as exec() returns.
 */
#include "account/TfrmLogin.h"

#include "AccountLogin.h"
#include "ClientConfig.h"
#include "MessagePort.h"
#include "OperationLog.h"
#include "PasswordDigest.h"
#include "ServiceReply.h"
#include "UserInfo.h"
#include "account/AccountTexts.h"
#include "account/DialogReplyPort.h"
#include "shell/IPrompter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(IPrompter& prompter, Hooks hooks, bool showLocalPassword, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("TfrmLogin"));
  setWindowTitle(AccountText::kLoginCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // Without a requester from the caller, the default one is used.
  if (!m_hooks.request) {
    m_hooks.request = DefaultServiceRequester();
  }
  m_port = CreateDialogReplyPort(this, [this](qint64 wParam, const MessagePayload& payload) { onReply(wParam, payload); });

  m_edtMid = new QLineEdit(UserInfoSnapshot().mid, this);
  m_edtMid->setObjectName(QStringLiteral("edtMid"));
  // The service fixes the machine number once the station is registered.
  m_edtMid->setReadOnly(ClientConfig().Registered);
  m_edtPassword = new QLineEdit(this);
  m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
  m_edtPassword->setEchoMode(QLineEdit::Password);
  m_btnLogin = new QPushButton(AccountText::kLoginCaption, this);
  m_btnLogin->setObjectName(QStringLiteral("btnLogin"));
  m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
  m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // In a QDialog push buttons are auto-default unless told otherwise. With that off, Enter in the
  // password field has one way to the login, the returnPressed connection below.
  m_btnCancel->setAutoDefault(false);
  m_btnLogin->setAutoDefault(false);
  m_chkUseLocalPWD = new QCheckBox(AccountText::kUseLocalPassword, this);
  m_chkUseLocalPWD->setObjectName(QStringLiteral("chkUseLocalPWD"));
  m_chkUseLocalPWD->setVisible(showLocalPassword);
  m_chkUseLocalPWD->setChecked(showLocalPassword);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("机器编号:"), m_edtMid);
  form->addRow(QStringLiteral("密码:"), m_edtPassword);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_btnLogin);
  buttons->addWidget(m_btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 12);
  layout->addLayout(form);
  layout->addWidget(m_chkUseLocalPWD);
  layout->addLayout(buttons);
  // The local-password box takes 25 pixels more: 187 instead of 162.
  setFixedSize(287, showLocalPassword ? 187 : 162);

  // Goes through the button's click() rather than login(), because a disabled button ignores it:
  // Enter cannot send a second request while one is under way.
  connect(m_edtPassword, &QLineEdit::returnPressed, m_btnLogin, &QPushButton::click);
  connect(m_btnLogin, &QPushButton::clicked, this, &TfrmLogin::login);
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLogin::refocusPassword() {
  m_edtPassword->setFocus();
  m_edtPassword->selectAll();
}

void TfrmLogin::login() {
  const QString digest = PasswordDigest(m_edtPassword->text());
  // The box counts only when it is shown; without it the password goes to the service.
  if (m_chkUseLocalPWD->isVisible() && m_chkUseLocalPWD->isChecked()) {
    if (digest.compare(ClientConfig().Password, Qt::CaseInsensitive) == 0) {
      // Set before accept(), as the caller asks for it once exec() has returned.
      m_usedLocalPassword = true;
      accept();
      return;
    }
    m_prompter.error(AccountText::kErrorCaption, AccountText::kWrongPassword);
    refocusPassword();
    return;
  }
  // Kept for the failure log, since the field may be edited before the reply arrives.
  m_sentMid = m_edtMid->text().trimmed();
  m_btnLogin->setEnabled(false);
  m_btnCancel->setEnabled(false);
  m_hooks.request(m_port, RequestKind::Login, QStringLiteral("mid=%1&pass=%2").arg(m_sentMid, digest));
}

void TfrmLogin::onReply(qint64 wParam, const MessagePayload& payload) {
  const QString text = payload.text();
  // Only wParam 1 brings a text worth parsing. Otherwise there is no reply, the code is -1, and
  // the failure path at the end is taken.
  const auto reply = wParam == 1 ? ParseServiceReply(text) : std::nullopt;
  const qint64 code = reply ? JsonInteger(reply->value(QStringLiteral("code"))) : -1;
  // The field must be present as well as zero, so an object without a code is not taken for a
  // success.
  if (reply && reply->contains(QStringLiteral("code")) && code == 0) {
    // Applied before logging, because the log line reads the machine number from the user info.
    ApplyLoginAccepted(ReadLoginData(*reply));
    AddLog(AccountText::kLoginOk + UserInfoSnapshot().mid, QStringLiteral("操作成功 "), 1);
    accept();
    return;
  }
  // A wrong password leaves the login state alone and offers no offline mode; the operator can
  // type again at once.
  if (reply && code == -4) {
    m_prompter.information(AccountText::kLoginFailedCaption, AccountText::kLoginWrongPassword);
    m_btnLogin->setEnabled(true);
    refocusPassword();
    return;
  }
  // Any other failure marks the station as logged out. With wParam 0, for example, nothing is
  // logged as refused, and the offline question follows directly.
  ApplyLoggedOut();
  m_btnLogin->setEnabled(true);
  m_btnCancel->setEnabled(true);
  // A reply that is not JSON counts as a refused login: the buttons must come back either way.
  if (wParam == 1) {
    AddLog(AccountText::kLoginFailedMid + m_sentMid + QStringLiteral(": ") + text, QStringLiteral("操作失败 "), 0);
  }
  offerOffline(text);
}

void TfrmLogin::offerOffline(const QString& replyText) {
  // With no hook, or when the operator declines, the dialog stays open.
  if (!m_hooks.askGoOffline || !m_hooks.askGoOffline()) {
    return;
  }
  if (m_hooks.goOffline) {
    m_hooks.goOffline();
  }
  AddLog(AccountText::kLoginOffline + replyText, QStringLiteral("操作成功 "), 1);
  // Going offline ends as Cancel, so runLogin reports no login and the online follow-up is not
  // started.
  reject();
}
