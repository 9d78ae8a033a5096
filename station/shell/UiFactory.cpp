/*
 * Creates named child widgets, owned by the parent passed in, and sets the dynamic properties that
 * the stylesheet matches. setRole just stores its property, while setMarked also has the style
 * evaluated again, so it works on buttons already on screen.
 */
#include "shell/UiFactory.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

namespace UiFactory {

QFrame* panel(QWidget* parent, const QString& name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  return frame;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int width) {
  auto* result = new QPushButton(caption, parent);
  result->setObjectName(name);
  result->setFocusPolicy(Qt::NoFocus); // keys belong to the window, not to a focused button
  result->setCursor(Qt::PointingHandCursor);
  if (width > 0) {
    result->setFixedWidth(width);
  }
  return result;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
  auto* result = new QLabel(text, parent);
  result->setObjectName(name);
  return result;
}

// Qt does not re-evaluate property selectors when a property changes, so call this before the
// widget is first shown.
void setRole(QWidget* widget, const char* role) {
  widget->setProperty("role", QString::fromLatin1(role));
}

void setMarked(QPushButton* button, bool marked) {
  button->setChecked(marked);
  if (button->property("marked").toBool() != marked) {
    button->setProperty("marked", marked);
    // Makes the style match its selectors again; without this the button keeps its old look.
    button->style()->unpolish(button);
    button->style()->polish(button);
  }
}

} // namespace UiFactory
