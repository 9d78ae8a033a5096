/*
 * Turns a text label into a button: mouse events set the hover and press flags, paintState() turns
 * them into a text colour, and pressed() and clicked() report to the owner. paintState() has to
 * follow each change of a flag or of the enabled state.
 */
#include "preview/PreviewLabel.h"

#include <QEnterEvent>
#include <QMouseEvent>

PreviewLabel::PreviewLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(name);
  setAlignment(Qt::AlignCenter);
  QFont bigger = font();
  bigger.setPixelSize(18);
  bigger.setBold(true);
  setFont(bigger);
  setCursor(Qt::PointingHandCursor);
  paintState();
}

void PreviewLabel::paintState() {
  QString colour = QStringLiteral("white");
  // Disabled outranks pressed, and pressed outranks hovered.
  if (!isEnabled()) {
    colour = QStringLiteral("gray");
  } else if (m_pressed) {
    colour = QStringLiteral("red");
  } else if (m_hovered) {
    colour = QStringLiteral("blue");
  }
  setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

void PreviewLabel::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  paintState();
  QLabel::enterEvent(event);
}

void PreviewLabel::leaveEvent(QEvent* event) {
  m_hovered = false;
  m_pressed = false;
  paintState();
  QLabel::leaveEvent(event);
}

void PreviewLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_pressed = true;
    paintState();
    Q_EMIT pressed();
  }
  event->accept();
}

void PreviewLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = m_pressed;
  m_pressed = false;
  paintState();
  event->accept();
  // Letting go outside the label cancels the click.
  if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    Q_EMIT clicked();
  }
}

void PreviewLabel::changeEvent(QEvent* event) {
  // Limited to this type because paintState() sets a style sheet, which raises a change event of
  // its own; answering that one too would recurse.
  if (event->type() == QEvent::EnabledChange) {
    paintState();
  }
  QLabel::changeEvent(event);
}
