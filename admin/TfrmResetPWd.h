#pragma once

#include "PasswordRules.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLineEdit;

// The password change ("修改密码") for the system or the secondary password. Checks the input
// and closes with Accepted when the change may be made; storing is the caller's step
// (StorePasswordChange), since it depends on the station's login. UI thread; created by the
// settings dialog for one change.
class TfrmResetPWd final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmResetPWd)

public:
  using Notify = std::function<void(const QString& caption, const QString& text)>;
  explicit TfrmResetPWd(Notify notify, QWidget* parent = nullptr);

  [[nodiscard]] PasswordGroup group() const;
  [[nodiscard]] QString newPassword() const;

private:
  struct Edits {
    QLineEdit* old = nullptr;
    QLineEdit* fresh = nullptr;
    QLineEdit* confirmation = nullptr;
  };
  QGroupBox* makeGroup(const QString& name, const QString& caption, const char* oldName, const char* newName,
                       const char* confirmName, Edits& edits);
  void applyGroup();
  void onOk();
  [[nodiscard]] const Edits& chosen() const;

  Notify m_notify;
  QButtonGroup* m_style = nullptr;
  QGroupBox* m_system = nullptr;
  QGroupBox* m_child = nullptr;
  Edits m_systemEdits;
  Edits m_childEdits;
};
