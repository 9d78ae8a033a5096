#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Small constructors for the station's windows: every specified control gets its name as
// objectName, so tests and the stylesheet find it.
namespace UiFactory {

[[nodiscard]] QFrame* panel(QWidget* parent, const QString& name);
[[nodiscard]] QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int width = 0);
[[nodiscard]] QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A style class the stylesheet selects with [role="..."].
void setRole(QWidget* widget, const char* role);
// Checks or unchecks a strip's button and its "marked" look ([marked="true"] in the stylesheet).
void setMarked(QPushButton* button, bool marked);

} // namespace UiFactory
