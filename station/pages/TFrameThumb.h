#pragma once

#include <QFrame>
#include <QImage>
#include <QPoint>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What a cell reports when the operator changes it.
struct CellChange {
  int copies = 0;
  bool clicked = false;      // the picture was clicked (selection toggled)
  bool paperChanged = false; // the paper list was changed
  bool shift = false;        // Shift was held at the last press on the picture
  bool selected = false;
  int paper = 0;
};

// What a cell shows of its photo.
struct CellContent {
  int photoIndex = -1;
  QString fileName;
  double scale = 0;
  int copies = 0;
  int paper = 0;
  bool selected = false;
  bool printEnabled = false;   // btnPrint
  bool receiptEnabled = false; // btnReceipt
};

// One thumbnail cell "FrameThumb" + position: the picture with the file name below it and a
// bottom bar with the copies (−1, count, +1), the paper list and the print buttons "照片"
// and "小票". The cell only shows and reports: what a click, a copies button, the paper
// list, the print buttons, a drag or a double click mean is decided by the callbacks its
// owner installs. UI thread only; owned by the thumbnail area it sits in.
class TFrameThumb final : public QFrame {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TFrameThumb)

public:
  TFrameThumb(int position, int paper, QWidget* parent);

  // Tag: the cell's position from 0, left to right and top to bottom.
  [[nodiscard]] int position() const { return m_position; }

  [[nodiscard]] int photoIndex() const { return m_content.photoIndex; }
  [[nodiscard]] const QString& fileName() const { return m_content.fileName; }
  [[nodiscard]] double scale() const { return m_content.scale; }
  [[nodiscard]] bool isSelected() const { return m_content.selected; }
  [[nodiscard]] bool hasPhoto() const { return m_content.photoIndex >= 0; }
  [[nodiscard]] int paper() const;
  // The copies shown: the photo record's count as the cell was last filled or stepped. The
  // record is the count; the cell never reads its own edit back.
  [[nodiscard]] int copiesShown() const { return m_content.copies; }
  void showCopies(int copies);
  void setPaper(int paper);

  void setContent(const CellContent& content);
  // Forgets the photo: index -1, no picture.
  void clearContent();
  void setSelectedFlag(bool selected) { m_content.selected = selected; }
  void setScale(double scale) { m_content.scale = scale; }
  void setPrintButtons(bool printEnabled, bool receiptEnabled);

  // Lays out the picture area and the bottom bar for the cell's current size.
  void layoutBar();
  // Where pictures are fitted: the picture area without the file-name line and a small
  // margin, in the picture area's coordinates.
  [[nodiscard]] QRect fitArea() const;
  // Shows a painted bitmap at rect, given relative to fitArea().
  void setPicture(const QImage& bitmap, const QRect& rect);
  [[nodiscard]] QImage picture() const { return m_picture; }
  void clearPicture();

  // Callbacks; unset ones do nothing.
  std::function<void(TFrameThumb& cell, int tag)> onPrint;          // tag 0 photo, 1 receipt
  std::function<void(TFrameThumb& cell, const CellChange& change)> onChange;
  std::function<void(TFrameThumb& cell)> onDoubleClick;              // open the preview
  std::function<void(TFrameThumb& cell)> onStartDrag;                // picture dragged 10+ px
  std::function<void(TFrameThumb& cell, const QPoint& globalPos)> onContextMenu;

  // Pixels the mouse must move with the left button held before a drag starts.
  static constexpr int kDragDistance = 10;

  // Whether a callback of any cell is running. A callback may open a modal dialog, during
  // which the grid can be rebuilt; retired cells are deleted only when this is false.
  [[nodiscard]] static bool callbackRunning();

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildBar();
  void stepCopies(int tag);
  void report(bool clicked, bool paperChanged);
  [[nodiscard]] bool photoFileExists() const;
  [[nodiscard]] int barHeight() const;
  [[nodiscard]] int labelHeight() const;
  template <class Callback, class... Args>
  void call(const Callback& callback, Args&&... args);

  int m_position = 0;
  bool m_compact = false;
  CellContent m_content;
  QImage m_picture;

  QFrame* m_pnlImage = nullptr;
  QLabel* m_imgThumb = nullptr;
  QLabel* m_lblFileName = nullptr;
  QLabel* m_imgPrint = nullptr;
  QFrame* m_pnlTootle = nullptr;
  QFrame* m_pnlCopies = nullptr;
  QPushButton* m_btnDec = nullptr;
  QLineEdit* m_edtcopies = nullptr;
  QPushButton* m_btnnc = nullptr;
  QFrame* m_pnlPage = nullptr;
  QComboBox* m_cbbPaper = nullptr;
  QFrame* m_pnlPrint = nullptr;
  QPushButton* m_btnPrint = nullptr;
  QPushButton* m_btnReceipt = nullptr;

  // Mouse state of the picture.
  QPoint m_pressPos;
  bool m_pressShift = false;
  bool m_leftDown = false;
  bool m_dragging = false;
  bool m_doubleClickHandled = false; // the press after a handled double click is ignored
  bool m_releaseEndsDoubleClick = false;
};
