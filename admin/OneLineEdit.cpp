/*
 * Runs one dialog class for several one-line edits, with a Kind supplying the titles, object
 * names, size and message. The caller fills it through the constructor, executes it and reads
 * text() after Accepted, while the dialog still exists.
 */
#include "OneLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OneLineEdit::Kind OneLineEdit::TfrmEdit(const QString& caption) {
  // The caption serves as both window title and label, and the empty last field makes the refusal
  // silent.
  return {QStringLiteral("TfrmEdit"), caption, caption, QSize(247, 155), QStringLiteral("edtInfo"),
          QStringLiteral("btnSave"), QString()};
}

OneLineEdit::Kind OneLineEdit::TfrmPrintCompanyEdit() {
  return {QStringLiteral("TfrmPrintCompanyEdit"), QStringLiteral("打印机设置"), QStringLiteral("打印机关键字："),
          QSize(297, 190), QStringLiteral("edtkeyword"), QStringLiteral("btnOk"), QStringLiteral("关键字不能为空")};
}

OneLineEdit::OneLineEdit(const Kind& kind, const QString& text, Notify notify, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_notify(std::move(notify)) {
  setObjectName(kind.objectName);
  setWindowTitle(kind.caption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(kind.size);

  auto* label = new QLabel(kind.label, this);
  label->setObjectName(QStringLiteral("lblInfo"));
  m_edit = new QLineEdit(text, this);
  m_edit->setObjectName(kind.editName);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(kind.okName);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // Otherwise a focused cancel button would become the default and Enter would cancel instead of
  // confirming.
  cancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_edit);
  layout->addStretch();
  layout->addLayout(buttons);

  // Goes through onOk rather than straight to accept, so the check for empty text is not skipped.
  connect(ok, &QPushButton::clicked, this, &OneLineEdit::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString OneLineEdit::text() const { return m_edit->text(); }

void OneLineEdit::onOk() {
  // Only a zero-length text is refused; spaces count as text and are returned untrimmed.
  if (m_edit->text().isEmpty()) {
    if (!m_kind.emptyMessage.isEmpty()) {
      // Reached only for a kind with a message, which therefore needs a callable notify: an empty
      // std::function would throw.
      m_notify(QStringLiteral("提示"), m_kind.emptyMessage);
    }
    m_edit->setFocus();
    return;
  }
  accept();
}
