#pragma once

#include <QDialog>
#include <QSize>

#include <functional>

class QLineEdit;

// The one-line edit dialogs: TfrmEdit (operator, photographer and folder names) and
// TfrmPrintCompanyEdit (a printer brand keyword). "确定" closes with Accepted only when the
// text is not empty; Enter acts as "确定". UI thread; created by its caller for one edit.
class OneLineEdit final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(OneLineEdit)

public:
  using Notify = std::function<void(const QString& caption, const QString& text)>;
  struct Kind {
    QString objectName;
    QString caption;
    QString label;
    QSize size;
    QString editName;
    QString okName;
    QString emptyMessage;  // empty: an empty text is refused silently
  };
  // TfrmEdit with the caption and label it is shown with ("修改打印员", "修改摄影师").
  [[nodiscard]] static Kind TfrmEdit(const QString& caption);
  // TfrmPrintCompanyEdit ("打印机设置").
  [[nodiscard]] static Kind TfrmPrintCompanyEdit();

  OneLineEdit(const Kind& kind, const QString& text, Notify notify, QWidget* parent = nullptr);

  [[nodiscard]] QString text() const;

private:
  void onOk();

  Kind m_kind;
  Notify m_notify;
  QLineEdit* m_edit = nullptr;
};
