#pragma once

#include <QDialog>

class QLineEdit;

// "请输入网络密码": the key of one network, masked unless "显示字符" is ticked. The key
// leaves this dialog only towards NetworkManager. UI thread.
class TfrmWifiPWd final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmWifiPWd)

public:
  explicit TfrmWifiPWd(QWidget* parent = nullptr);
  [[nodiscard]] QString password() const;

private:
  QLineEdit* m_edtPassword = nullptr;
};
