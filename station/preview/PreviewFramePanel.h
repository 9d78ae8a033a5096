#pragma once

#include <QFrame>
#include <QStringList>

#include <array>
#include <functional>

class FrameCache;
class QLabel;
class QPushButton;

// pnlFrame: one page of four frame pictures (img1..img4, tags 0..3, stacked top to bottom in
// tag order 0, 2, 1, 3), each white-backed and fitted into 120 x 90 with the frame's name over
// it, the red mark shpSelect on the photo's frame, and the page buttons, which wrap. A click
// on a picture reports its frame path, or an empty path when it was the chosen one.
// UI thread only; owned by the preview form.
class PreviewFramePanel final : public QFrame {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PreviewFramePanel)

public:
  PreviewFramePanel(FrameCache& frames, QWidget* parent);

  void setFrameFiles(const QStringList& files);
  // Marks the picture of this frame when it is on the shown page.
  void setChosen(const QString& framePath);
  void step(int direction);
  [[nodiscard]] int page() const { return m_page; }
  [[nodiscard]] int pageCount() const;

  std::function<void(const QString& framePath)> onChoose;

  static constexpr int kPerPage = 4;
  static constexpr QSize kImageSize{120, 90};

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showPage(int page);
  void placeMark();
  [[nodiscard]] QImage drawFrame(const QString& path) const;

  FrameCache& m_frames;
  QStringList m_files;
  QString m_chosen;
  int m_page = 0;
  std::array<QLabel*, kPerPage> m_images{};
  QFrame* m_mark = nullptr;
  QPushButton* m_prev = nullptr;
  QPushButton* m_next = nullptr;
};
