/*
 * One cell of the thumbnail grid: a picture with its file name above a bar for copies, paper and
 * printing. The grid fills it through setContent and setPicture; the operator's actions go back
 * through callbacks such as onChange and onPrint. The cell keeps its own copy of the values in
 * m_content and updates it before reporting, so a CellChange carries the new state. Callbacks are
 * started through call, which counts them so that others can tell when a cell is still in use.
 * Mouse handling on the picture sits in eventFilter.
 */
#include "pages/TFrameThumb.h"

#include "pages/CellBarLayout.h"
#include "ClientConfig.h"
#include "NameTables.h"
#include "pages/PageTexts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

// Shared by all cells and counted, not a flag, because one callback can lead to another before it
// returns.
int g_callbackDepth = 0; // UI thread only


// The buttons take no focus, so a click leaves the keyboard focus where it was.
QPushButton* barButton(QWidget* parent, const QString& name, const QString& caption, int tag) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setProperty("Tag", tag);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QFrame* barPanel(QWidget* parent, const QString& name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  return panel;
}

} // namespace

// The controls must be built before setPaper and clearContent, which use the combo box and the
// labels.
TFrameThumb::TFrameThumb(int position, int paper, QWidget* parent) : QFrame(parent), m_position(position) {
  setObjectName(QStringLiteral("FrameThumb%1").arg(position));
  setProperty("Tag", position);
  setAttribute(Qt::WA_StyledBackground);

  m_pnlImage = barPanel(this, QStringLiteral("pnlImage"));
  m_imgThumb = new QLabel(m_pnlImage);
  m_imgThumb->setObjectName(QStringLiteral("imgThumb"));
  // The label's mouse events are handled in this cell's eventFilter instead of in a label
  // subclass.
  m_imgThumb->installEventFilter(this);
  m_lblFileName = new QLabel(m_pnlImage);
  m_lblFileName->setObjectName(QStringLiteral("lblFileName"));
  m_lblFileName->setAlignment(Qt::AlignCenter);
  // The printed stamp is painted into the picture; the control stays for its name.
  m_imgPrint = new QLabel(m_pnlImage);
  m_imgPrint->setObjectName(QStringLiteral("imgPrint"));
  m_imgPrint->hide();

  buildBar();
  m_content.paper = paper;
  setPaper(paper);
  clearContent();
}

void TFrameThumb::buildBar() {
  m_pnlTootle = barPanel(this, QStringLiteral("pnlTootle"));
  m_pnlCopies = barPanel(m_pnlTootle, QStringLiteral("pnlCopies"));
  m_pnlCopies->setToolTip(PageText::kCopiesHint);
  m_btnDec = barButton(m_pnlCopies, QStringLiteral("btnDec"), QStringLiteral("−"), -1);
  m_edtcopies = new QLineEdit(QStringLiteral("1"), m_pnlCopies);
  m_edtcopies->setObjectName(QStringLiteral("edtcopies"));
  m_edtcopies->setAlignment(Qt::AlignCenter);
  // Copies change through the buttons only, so the edit always shows the record's value.
  m_edtcopies->setReadOnly(true);
  m_edtcopies->setFocusPolicy(Qt::NoFocus);
  m_btnnc = barButton(m_pnlCopies, QStringLiteral("btnnc"), QStringLiteral("+"), 1);

  m_pnlPage = barPanel(m_pnlTootle, QStringLiteral("pnlPage"));
  m_pnlPage->setToolTip(PageText::kPaperHint);
  m_cbbPaper = new QComboBox(m_pnlPage);
  m_cbbPaper->setObjectName(QStringLiteral("cbbPaper"));
  m_cbbPaper->setFocusPolicy(Qt::NoFocus);
  for (const QString& name : PaperSizeNames) {
    m_cbbPaper->addItem(name);
  }
  // Added after the named sizes, so its index equals the number of names; setPaper relies on it
  // being last.
  m_cbbPaper->addItem(PageText::kCustomPaper);

  m_pnlPrint = barPanel(m_pnlTootle, QStringLiteral("pnlPrint"));
  m_btnPrint = barButton(m_pnlPrint, QStringLiteral("btnPrint"), PageText::kPrintPhoto, 0);
  m_btnReceipt = barButton(m_pnlPrint, QStringLiteral("btnReceipt"), PageText::kPrintReceipt, 1);

  connect(m_btnDec, &QPushButton::clicked, this, [this] { stepCopies(-1); });
  connect(m_btnnc, &QPushButton::clicked, this, [this] { stepCopies(1); });
  // activated: the operator's choice only, never a value set by FillPage.
  connect(m_cbbPaper, &QComboBox::activated, this, [this] {
    m_content.paper = m_cbbPaper->currentIndex();
    report(false, true);
  });
  for (QPushButton* button : {m_btnPrint, m_btnReceipt}) {
    // The callback gets the button's Tag: 0 for the photo, 1 for the receipt.
    connect(button, &QPushButton::clicked, this, [this, button] { call(onPrint, button->property("Tag").toInt()); });
  }
}

bool TFrameThumb::callbackRunning() { return g_callbackDepth > 0; }

// Runs a callback with this cell as first argument. The counter stays raised until it returns,
// which tells the grid not to free cells yet; an unset callback is skipped.
template <class Callback, class... Args>
void TFrameThumb::call(const Callback& callback, Args&&... args) {
  if (!callback) {
    return;
  }
  ++g_callbackDepth;
  callback(*this, std::forward<Args>(args)...);
  --g_callbackDepth;
}

int TFrameThumb::paper() const { return m_cbbPaper->currentIndex(); }

// A number outside the list is brought into range: a negative one selects the first size, one too
// large the custom entry. The clamped index is stored, and no change is reported, since setting
// the index by code does not emit activated.
void TFrameThumb::setPaper(int paper) {
  m_cbbPaper->setCurrentIndex(qBound(0, paper, m_cbbPaper->count() - 1));
  m_content.paper = m_cbbPaper->currentIndex();
}

void TFrameThumb::showCopies(int copies) {
  m_content.copies = copies;
  m_edtcopies->setText(QString::number(copies));
}

// Copies the whole record first; the helpers then write the same fields again, and setPaper may
// correct the paper. The picture is not touched and is set separately.
void TFrameThumb::setContent(const CellContent& content) {
  m_content = content;
  m_lblFileName->setText(QFileInfo(content.fileName).completeBaseName());
  m_lblFileName->setToolTip(content.fileName);
  showCopies(content.copies);
  setPaper(content.paper);
  setPrintButtons(content.printEnabled, content.receiptEnabled);
}

// The paper survives the reset, so an emptied cell keeps its choice. The empty file name makes
// photoFileExists false, and clicks and the copy buttons then have no effect.
void TFrameThumb::clearContent() {
  const int paper = m_content.paper;
  m_content = CellContent{};
  m_content.paper = paper;
  m_lblFileName->clear();
  clearPicture();
}

void TFrameThumb::setPrintButtons(bool printEnabled, bool receiptEnabled) {
  m_content.printEnabled = printEnabled;
  m_content.receiptEnabled = receiptEnabled;
  m_btnPrint->setEnabled(printEnabled);
  m_btnReceipt->setEnabled(receiptEnabled);
}

void TFrameThumb::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  layoutBar();
}

// A fifth of the cell height, held between the two bounds. The outer minimum keeps the bar inside
// a cell that is lower than the smallest bar.
int TFrameThumb::barHeight() const {
  // The design bar is 35 high; the small cells of the dense layouts give it less so that
  // their pictures keep most of the cell.
  return qMin(height(), qBound(kCellMinBarHeight, height() / 5, kCellBarHeight));
}

int TFrameThumb::labelHeight() const { return m_lblFileName->fontMetrics().height() + 2; }

// Places everything from the current size, so it runs on each resize. Fonts come first because the
// height of the file name label is measured from its font.
void TFrameThumb::layoutBar() {
  const bool compact = width() < kCompactWidth || height() < kCompactHeight;
  // Fonts are set only when the compact state flips or the label has no pixel size yet, as at the
  // first layout, and not on each resize.
  if (compact != m_compact || m_lblFileName->font().pixelSize() <= 0) {
    m_compact = compact;
    setProperty("compact", compact); // the skin's smaller fonts for dense layouts
    QFont small = font();
    small.setPixelSize(compact ? 11 : 13);
    m_pnlTootle->setFont(small);
    m_lblFileName->setFont(small);
  }
  const int bar = barHeight();
  // The bar takes the bottom and the picture panel the rest, so the two always add up to the cell
  // height.
  m_pnlTootle->setGeometry(0, height() - bar, width(), bar);
  m_pnlImage->setGeometry(0, 0, width(), height() - bar);

  const CellBarWidths widths = CellBarWidthsFor(width());
  m_pnlCopies->setGeometry(0, 0, widths.copies, bar);
  m_pnlPage->setGeometry(widths.copies, 0, widths.paper, bar);
  m_pnlPrint->setGeometry(widths.copies + widths.paper, 0, widths.print, bar);

  const int margin = compact ? 2 : 3;
  const int inner = qMax(bar - 2 * margin, 0);
  // The step buttons are square unless a third of the panel is narrower. With a bar of 35, margin
  // 3 and panel width 60, inner is 29 and step 20: minus starts at 1, the edit at 22 with width
  // 16, plus at 39.
  const int step = qMin(inner, widths.copies / 3);
  m_btnDec->setGeometry(1, margin, step, inner);
  m_btnnc->setGeometry(widths.copies - step - 1, margin, step, inner);
  m_edtcopies->setGeometry(step + 2, margin, qMax(widths.copies - 2 * step - 4, 0), inner);
  m_cbbPaper->setGeometry(1, margin, qMax(widths.paper - 2, 0), inner);
  // With an odd width the receipt button gets the extra pixel: 101 gives widths of 48 and 49.
  const int half = widths.print / 2;
  m_btnPrint->setGeometry(1, margin, qMax(half - 2, 0), inner);
  m_btnReceipt->setGeometry(half + 1, margin, qMax(widths.print - half - 2, 0), inner);

  m_lblFileName->setGeometry(0, m_pnlImage->height() - labelHeight(), width(), labelHeight());
  m_imgPrint->setGeometry(0, 0, 0, 0);
}

// The space for the picture, in the coordinates of pnlImage, above the file name. A panel of 200
// by 150 with a label of 18 and margin 4 gives 192 by 128 at (4, 4). It depends on the sizes and
// the compact state set by layoutBar.
QRect TFrameThumb::fitArea() const {
  // A small margin keeps the pictures of neighbouring cells apart.
  const int margin = m_compact ? 2 : 4;
  return QRect(0, 0, m_pnlImage->width(), qMax(m_pnlImage->height() - labelHeight(), 0))
      .adjusted(margin, margin, -margin, 0);
}

void TFrameThumb::setPicture(const QImage& bitmap, const QRect& rect) {
  m_picture = bitmap;
  // The rectangle is relative to fitArea, so its margin is added: (10, 0) with margin 4 lands at
  // (14, 4).
  m_imgThumb->setGeometry(rect.translated(fitArea().topLeft()));
  m_imgThumb->setPixmap(QPixmap::fromImage(bitmap));
  m_imgThumb->show();
}


void TFrameThumb::clearPicture() {
  m_picture = QImage();
  m_imgThumb->clear();
  m_imgThumb->setGeometry(0, 0, 0, 0);
}

// Asks the disk each time, so a photo deleted meanwhile no longer reacts.
bool TFrameThumb::photoFileExists() const {
  return !m_content.fileName.isEmpty() && QFileInfo::exists(m_content.fileName);
}

void TFrameThumb::stepCopies(int tag) {
  if (!photoFileExists()) {
    return;
  }
  // Copies stop at 0. Going from 1 to 0 disables both print buttons; going back up enables the
  // receipt again, but the photo button only if the configuration does not restrict printing to
  // receipts.
  const int copies = qMax(m_content.copies + tag, 0);
  showCopies(copies);
  setPrintButtons(copies >= 1 && !ClientConfig().OnlyPrintDownloadReceipt, copies > 0);
  report(false, false);
}

void TFrameThumb::report(bool clicked, bool paperChanged) {
  CellChange change;
  change.copies = m_content.copies;
  change.clicked = clicked;
  change.paperChanged = paperChanged;
  // The Shift of the last press on the picture belongs to that click only.
  change.shift = clicked && m_pressShift;
  // Sent with copy and paper changes too, where it holds the unchanged selection.
  change.selected = m_content.selected;
  change.paper = paper();
  call(onChange, change);
}

// Turns mouse events on the picture into selection, drag, context menu and preview. The handled
// mouse events return true, so the label itself does not receive them.
bool TFrameThumb::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_imgThumb) {
    return QFrame::eventFilter(watched, event);
  }
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (m_doubleClickHandled) {
      m_doubleClickHandled = false;
      return true;
    }
    m_pressPos = mouse->position().toPoint();
    m_pressShift = mouse->modifiers().testFlag(Qt::ShiftModifier);
    m_leftDown = mouse->button() == Qt::LeftButton;
    if (mouse->button() == Qt::RightButton) {
      // The menu opens on the press, at screen coordinates. A right press has already cleared
      // m_leftDown, so it cannot begin a drag.
      call(onContextMenu, mouse->globalPosition().toPoint());
    }
    return true;
  }
  case QEvent::MouseMove: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (m_leftDown && !m_dragging) {
      const QPoint moved = mouse->position().toPoint() - m_pressPos;
      if (qAbs(moved.x()) > kDragDistance || qAbs(moved.y()) > kDragDistance) {
        // Set before the callback, so further moves during it do not start a second drag.
        m_dragging = true;
        call(onStartDrag);
      }
    }
    return true;
  }
  case QEvent::MouseButtonRelease: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Remembered before the flag is cleared, because the release that ends a drag must not also
    // toggle the selection.
    const bool endedDrag = m_dragging;
    m_leftDown = false;
    m_dragging = false;
    // Qt sends press, release, double click, release. The first release has already toggled the
    // selection, and this last one must not toggle it back.
    if (m_releaseEndsDoubleClick) {
      m_releaseEndsDoubleClick = false;
      return true;
    }
    // A click counts when the left button is released inside the picture; moving off it before the
    // release cancels the click.
    if (mouse->button() == Qt::LeftButton && !endedDrag && m_imgThumb->rect().contains(mouse->position().toPoint()) &&
        photoFileExists()) {
      m_content.selected = !m_content.selected;
      report(true, false);
    }
    return true;
  }
  case QEvent::MouseButtonDblClick: {
    // Set before the preview opens, so that it already holds if the release arrives while the
    // callback runs.
    m_releaseEndsDoubleClick = true;
    m_leftDown = false;
    // The preview is modal; the grid may be rebuilt meanwhile, but it keeps retired cells
    // alive while a callback runs, so this cell still exists afterwards.
    call(onDoubleClick);
    m_doubleClickHandled = true;
    return true;
  }
  default: return QFrame::eventFilter(watched, event);
  }
}
