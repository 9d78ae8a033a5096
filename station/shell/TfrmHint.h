#pragma once

#include <QDialog>

// The registration reminder: "软件未注册，无法上传下载照片，现在注册？" with OK and Cancel.
// Always on top; shown modally and freed by its caller.
class TfrmHint final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmHint)

public:
  explicit TfrmHint(QWidget* parent = nullptr);
};
