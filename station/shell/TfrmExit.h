#pragma once

#include "TDataTrans.h"

#include <QDialog>

#include <functional>

class IPrompter;
class MessagePayload;
class MessagePort;
class QLineEdit;
class QPushButton;

// The exit dialog: asks for the password before the program ends, restarts or shuts the
// machine down, or before the settings open on an unregistered station. A station logged in
// to the service checks the account's password and logs out first (the operator may force
// the exit when the logout fails); otherwise it checks the station's local password.
// UI thread only; shown modally and freed by its caller.
class TfrmExit final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmExit)

public:
  // True when the typed password is the one that permits leaving.
  using PasswordCheck = std::function<bool(const QString& typed)>;

  // The logout path; unused while applies is empty or false.
  struct Logout {
    std::function<bool()> applies;  // registered and logged in
    PasswordCheck accountCheck;     // the account's password digest
    ServiceRequester request;
  };

  TfrmExit(const QString& caption, PasswordCheck check, IPrompter& prompter, QWidget* parent = nullptr);

  void setLogout(Logout logout);

  [[nodiscard]] QLineEdit* passwordEdit() const { return m_edtPassword; }

private:
  void confirm();
  void onLogoutReply(qint64 wParam, const MessagePayload& payload);

  PasswordCheck m_check;
  Logout m_logout;
  MessagePort* m_port = nullptr;
  IPrompter& m_prompter;
  QLineEdit* m_edtPassword = nullptr;
  QPushButton* m_btnExit = nullptr;
  QPushButton* m_btnCancel = nullptr;
};
