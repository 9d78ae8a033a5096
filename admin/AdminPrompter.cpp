/*
 * Fills the empty callbacks of a prompter with lambdas that open Qt's ready-made dialogs and
 * leaves the callbacks the caller supplied alone. The lambdas that need a parent share a guarded
 * pointer by copy, so a question asked after the parent is gone opens a dialog without one.
 */
#include "AdminPrompter.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

AdminPrompter AdminPrompter::withDefaults(AdminPrompter given, QWidget* parent) {
  // The parent may go before the prompter (a copy lives in each child dialog).
  QPointer<QWidget> owner(parent);
  if (!given.message) {
    given.message = [owner](const QString& caption, const QString& text) {
      if (caption == QStringLiteral("错误")) {
        QMessageBox::critical(owner, caption, text);
      } else {
        QMessageBox::information(owner, caption, text);
      }
    };
  }
  if (!given.askText) {
    given.askText = [owner](const QString& caption, const QString& label) -> std::optional<QString> {
      bool ok = false;
      const QString text = QInputDialog::getText(owner, caption, label, QLineEdit::Normal, QString(), &ok);
      // An accepted blank entry gives an empty string, not nullopt, so a caller that needs text
      // has to test for both.
      return ok ? std::optional<QString>(text) : std::nullopt;
    };
  }
  if (!given.chooseFolder) {
    given.chooseFolder = [owner](const QString& title) { return QFileDialog::getExistingDirectory(owner, title); };
  }
  if (!given.chooseFile) {
    given.chooseFile = [owner](const QString& filter) {
      return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    };
  }
  if (!given.chooseColor) {
    given.chooseColor = [owner](const QColor& initial) -> std::optional<QColor> {
      // Cancelling makes QColorDialog return an invalid colour, which is turned into nullopt.
      const QColor chosen = QColorDialog::getColor(initial, owner);
      return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
  }
  if (!given.exec) {
    given.exec = [](QDialog& dialog) { return dialog.exec(); };
  }
  return given;
}
