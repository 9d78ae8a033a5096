/*
 * Shows each prompt as a modal box that blocks until it is answered. All three calls share run,
 * which returns the role of the clicked button, and only question looks at it. If the parent has
 * been destroyed, the QPointer is null and the box opens without one.
 */
#include "shell/MessageBoxPrompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

int run(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo) {
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
  if (yesNo) {
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    yes->setObjectName(QStringLiteral("btnYes"));
    box.addButton(QStringLiteral("否"), QMessageBox::NoRole)->setObjectName(QStringLiteral("btnNo"));
    // Enter answers yes; Escape counts as the only button with the No role.
    box.setDefaultButton(yes);
  } else {
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("btnOk"));
  }
  box.exec();
  return box.buttonRole(box.clickedButton());
}

} // namespace

void MessageBoxPrompter::information(const QString& caption, const QString& text) {
  run(m_parent, QMessageBox::Information, caption, text, false);
}

void MessageBoxPrompter::error(const QString& caption, const QString& text) {
  run(m_parent, QMessageBox::Critical, caption, text, false);
}

bool MessageBoxPrompter::question(const QString& caption, const QString& text) {
  return run(m_parent, QMessageBox::Question, caption, text, true) == QMessageBox::YesRole;
}
