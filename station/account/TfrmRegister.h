#pragma once

#include "RegionLists.h"
#include "TDataTrans.h"

#include <QDialog>

#include <functional>

class IPrompter;
class MessagePayload;
class MessagePort;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

// "软件注册": registers the station at the maker's service. It fills the region lists from
// the program folder's province/city/district files, sends a verification code by SMS with a
// countdown before the next one, checks the form and posts the registration. OK means
// registered and the operator wants to log in now. UI thread only; shown modally and freed by
// its caller.
class TfrmRegister final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmRegister)

public:
  static constexpr int kCountdown = 60;
  static constexpr int kTickMs = 1000;

  struct Hooks {
    ServiceRequester request;                          // TDataTrans unless replaced
    std::function<void(const QString& mid)> registered; // the main window follows the new account
    QString regionFolder;                               // the program folder unless set
    int tickMs = kTickMs;                               // tmrSecurity's interval
  };

  TfrmRegister(IPrompter& prompter, Hooks hooks, QWidget* parent = nullptr);

  // The code the last SMS request carried; empty before the first.
  [[nodiscard]] QString sentCode() const { return m_sentCode; }
  [[nodiscard]] QTimer* securityTimer() const { return m_tmrSecurity; }

Q_SIGNALS:
  // The countdown number the code button just showed.
  void countdownShown(int counter);

private:
  QLineEdit* lineEdit(const char* name, bool masked = false);
  QComboBox* regionBox(const char* name, const QString& first);
  void fillProvinces();
  void provinceChosen(int index);
  void cityChosen(int index);
  void requestCode();
  void tick();
  void registerStation();
  void onReply(qint64 wParam, const MessagePayload& payload);

  IPrompter& m_prompter;
  Hooks m_hooks;
  MessagePort* m_port = nullptr;
  QList<TProvinceData> m_cities;
  QList<TProvinceData> m_districts;
  QLineEdit* m_edtMid = nullptr;
  QLineEdit* m_edtOperators = nullptr;
  QLineEdit* m_edtagent = nullptr;
  QLineEdit* m_edtMobile = nullptr;
  QLineEdit* m_edtPassword = nullptr;
  QLineEdit* m_edtConfirm = nullptr;
  QLineEdit* m_edtWeixin = nullptr;
  QLineEdit* m_edtQQ = nullptr;
  QLineEdit* m_edtAddress = nullptr;
  QLineEdit* m_edtemail = nullptr;
  QLineEdit* m_edtSecurityCode = nullptr;
  QComboBox* m_cbbprovince = nullptr;
  QComboBox* m_cbbcity = nullptr;
  QComboBox* m_cbbdistrict = nullptr;
  QPushButton* m_btnSecurityCode = nullptr;
  QPushButton* m_btnRegister = nullptr;
  QPushButton* m_btnCancel = nullptr;
  QTimer* m_tmrSecurity = nullptr;
  int m_counter = kCountdown;
  QString m_sentCode;
  QString m_registeredDigest;
};
