#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

// The secondary password prompt ("口令") in front of the settings' hidden functions. Closes
// with Accepted only after a correct entry; a wrong one is refused and the prompt stays.
// UI thread; created by the settings dialog for one question.
class TfrmChildPwd final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmChildPwd)

public:
  using Notify = std::function<void(const QString& caption, const QString& text)>;
  explicit TfrmChildPwd(Notify notify, QWidget* parent = nullptr);

private:
  void onOk();

  Notify m_notify;
  QLineEdit* m_password = nullptr;
};
