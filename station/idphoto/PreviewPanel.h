#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

class QFrame;

// The page preview of the ID-photo and bookmark dialogs: the composed page fitted into the
// panel less 20 pixels, centred, with the red frame mark around it.
class PreviewPanel final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PreviewPanel)

public:
  explicit PreviewPanel(QWidget* parent = nullptr);

  void showPage(const QImage& page);
  // Where a point of the page lands on the panel (for the selection and cell marks).
  [[nodiscard]] QRect toPanel(const QRect& pageRect) const;
  [[nodiscard]] QPoint toPage(const QPoint& panelPoint) const;
  [[nodiscard]] QLabel* image() const { return m_image; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void place();

  QImage m_page;
  QLabel* m_image;
  QFrame* m_frame;
};
