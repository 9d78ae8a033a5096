#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Everything the administration windows ask the operator beyond their own controls: message
// boxes, one-line input boxes, file, folder and colour pickers, and running a child dialog
// modally. Windows go through this seam so tests can answer with scripts; an empty member
// falls back to the Qt dialog (see withDefaults). UI thread only.
struct AdminPrompter {
  // caption "提示" for information, "错误" for refusals
  std::function<void(const QString& caption, const QString& text)> message;
  // nullopt when cancelled
  std::function<std::optional<QString>(const QString& caption, const QString& label)> askText;
  // empty when cancelled
  std::function<QString(const QString& title)> chooseFolder;
  std::function<QString(const QString& filter)> chooseFile;
  std::function<std::optional<QColor>(const QColor& initial)> chooseColor;
  // runs a child dialog modally and returns its result (QDialog::Accepted / Rejected)
  std::function<int(QDialog& dialog)> exec;

  // The given prompter with every empty member filled by the Qt dialog over parent.
  [[nodiscard]] static AdminPrompter withDefaults(AdminPrompter given, QWidget* parent);
};
