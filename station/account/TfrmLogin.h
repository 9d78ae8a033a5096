#pragma once

#include "TDataTrans.h"

#include <QDialog>

#include <functional>

class IPrompter;
class MessagePayload;
class MessagePort;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "登录": logs the station in to the maker's service with its mid and password, or, when the
// caller shows the local-password box, checks the password against the station's local one
// without any request. OK means logged in (or the local password accepted); Cancel means not
// logged in, possibly switched offline. The reply arrives on the UI thread through the
// dialog's own port. UI thread only; shown modally and freed by its caller.
class TfrmLogin final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmLogin)

public:
  struct Hooks {
    ServiceRequester request;           // the login request; TDataTrans unless replaced
    std::function<bool()> askGoOffline; // TfrmNetError; true on OK
    std::function<void()> goOffline;    // the main window's switch to offline
  };

  TfrmLogin(IPrompter& prompter, Hooks hooks, bool showLocalPassword = false, QWidget* parent = nullptr);

  // True when OK came from the local password rather than from the service.
  [[nodiscard]] bool usedLocalPassword() const { return m_usedLocalPassword; }

  [[nodiscard]] QLineEdit* midEdit() const { return m_edtMid; }
  [[nodiscard]] QLineEdit* passwordEdit() const { return m_edtPassword; }
  [[nodiscard]] QPushButton* loginButton() const { return m_btnLogin; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_btnCancel; }
  [[nodiscard]] QCheckBox* localPasswordBox() const { return m_chkUseLocalPWD; }

private:
  void login();
  void onReply(qint64 wParam, const MessagePayload& payload);
  void offerOffline(const QString& replyText);
  void refocusPassword();

  IPrompter& m_prompter;
  Hooks m_hooks;
  MessagePort* m_port = nullptr;
  QLineEdit* m_edtMid = nullptr;
  QLineEdit* m_edtPassword = nullptr;
  QPushButton* m_btnLogin = nullptr;
  QPushButton* m_btnCancel = nullptr;
  QCheckBox* m_chkUseLocalPWD = nullptr;
  QString m_sentMid;
  bool m_usedLocalPassword = false;
};
