#pragma once

#include <QDialog>

#include <functional>

class IPrompter;
class QLineEdit;
class QPushButton;

// The exit dialog: asks for the password before the program ends, restarts or shuts the
// machine down, or before the settings open on an unregistered station. This build checks
// the station's local password; the account's logout path joins with the account dialogs.
// UI thread only; shown modally and freed by its caller.
class TfrmExit final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmExit)

public:
  // True when the typed password is the one that permits leaving.
  using PasswordCheck = std::function<bool(const QString& typed)>;

  TfrmExit(const QString& caption, PasswordCheck check, IPrompter& prompter, QWidget* parent = nullptr);

  [[nodiscard]] QLineEdit* passwordEdit() const { return m_edtPassword; }

private:
  void confirm();

  PasswordCheck m_check;
  IPrompter& m_prompter;
  QLineEdit* m_edtPassword = nullptr;
  QPushButton* m_btnExit = nullptr;
  QPushButton* m_btnCancel = nullptr;
};
