#pragma once

#include <QLabel>

// A tool label of the preview: blue while hovered, red while pressed, clicked on release
// over it. UI thread only; owned by the tool panel.
class PreviewLabel final : public QLabel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PreviewLabel)

public:
  PreviewLabel(const QString& name, const QString& text, QWidget* parent);

Q_SIGNALS:
  void pressed();
  void clicked();

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void paintState();

  bool m_hovered = false;
  bool m_pressed = false;
};
