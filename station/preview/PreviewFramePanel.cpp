/*
 * Shows the frame files four to a page and keeps one of them marked as chosen. showPage() draws
 * each picture and stores its path in the label's framePath property; placeMark() and
 * eventFilter() work from that property alone, so it has to match what the label shows. The choice
 * changes from outside through setChosen(), which does not report back, or by a click, which does
 * so through onChoose. The chosen path is kept apart from the page, so the mark returns when its
 * page does.
 */
#include "preview/PreviewFramePanel.h"

#include "OutlinedText.h"
#include "PhotoGeometry.h"
#include "pages/FrameCache.h"
#include "preview/PreviewTexts.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kButtonHeight = 28;
// Top-to-bottom slot of each tag.
constexpr std::array<int, 4> kSlotOfTag{0, 2, 1, 3};
constexpr int kNamePixels = 22;
// Windows values hold blue in the high byte and red in the low one, so 0xFF0000 below is blue, not
// red.
constexpr quint32 kNameFrom = 0x800080; // Windows colour values
constexpr quint32 kNameTo = 0xFF0000;
} // namespace

PreviewFramePanel::PreviewFramePanel(FrameCache& frames, QWidget* parent) : QFrame(parent), m_frames(frames) {
  setObjectName(QStringLiteral("pnlFrame"));
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("#pnlFrame { background: rgba(40, 40, 40, 200); }"));
  const int width = kImageSize.width() + 2 * kMargin;
  for (int tag = 0; tag < kPerPage; ++tag) {
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("img%1").arg(tag + 1));
    image->setProperty("Tag", tag);
    // Tag 1 sits in slot 2, for example, so its top is 8 + 2 * (90 + 6) = 200.
    image->setGeometry(kMargin, kMargin + kSlotOfTag[static_cast<size_t>(tag)] * (kImageSize.height() + kGap),
                       kImageSize.width(), kImageSize.height());
    // A QLabel has no click signal; eventFilter() sees its mouse releases instead.
    image->installEventFilter(this);
    m_images[static_cast<size_t>(tag)] = image;
  }
  const int buttonsTop = kMargin + kPerPage * (kImageSize.height() + kGap);
  m_prev = new QPushButton(QStringLiteral("<"), this);
  m_prev->setObjectName(QStringLiteral("btnPrevFrame"));
  m_prev->setGeometry(kMargin, buttonsTop, kImageSize.width() / 2 - 2, kButtonHeight);
  m_next = new QPushButton(QStringLiteral(">"), this);
  m_next->setObjectName(QStringLiteral("btnNextFrame"));
  m_next->setGeometry(kMargin + kImageSize.width() / 2 + 2, buttonsTop, kImageSize.width() / 2 - 2, kButtonHeight);
  for (QPushButton* button : {m_prev, m_next}) {
    // A click on a page button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
  }
  connect(m_prev, &QPushButton::clicked, this, [this] { step(-1); });
  connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
  m_mark = new QFrame(this);
  m_mark->setObjectName(QStringLiteral("shpSelect"));
  // The mark lies on top of the chosen picture. If it took the mouse, a second click could not
  // reach the label to undo the choice.
  m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_mark->setStyleSheet(QStringLiteral("#shpSelect { border: 2px solid red; background: transparent; }"));
  m_mark->hide();
  resize(width, buttonsTop + kButtonHeight + kMargin);
}

// Rounds up: 9 files give (9 + 3) / 4 = 3 pages, and no files give 0.
int PreviewFramePanel::pageCount() const { return static_cast<int>((m_files.size() + kPerPage - 1) / kPerPage); }

void PreviewFramePanel::setFrameFiles(const QStringList& files) {
  m_files = files;
  showPage(0);
}

void PreviewFramePanel::setChosen(const QString& framePath) {
  // Does not call onChoose, so showing a photo cannot write a frame into its record.
  m_chosen = framePath;
  placeMark();
}

void PreviewFramePanel::step(int direction) {
  // Without pages the wrap below would end on page -1.
  if (pageCount() == 0) {
    return;
  }
  int page = m_page + direction;
  if (page < 0) {
    page = pageCount() - 1;
  } else if (page >= pageCount()) {
    page = 0;
  }
  showPage(page);
}

QImage PreviewFramePanel::drawFrame(const QString& path) const {
  QImage bitmap(kImageSize, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  const QImage frame = m_frames.decoded(path, kImageSize);
  // A frame that cannot be decoded leaves a white card that still carries its name.
  if (!frame.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FitIntoBoxInt(frame.width(), frame.height(), kImageSize.width(), kImageSize.height()), frame);
  }
  QFont font(PreviewText::kFrameFont);
  font.setBold(true);
  font.setPixelSize(kNamePixels);
  const QString name = QFileInfo(path).completeBaseName();
  const QFontMetricsF metrics(font);
  QPainterPath text;
  // addText() takes the start of the baseline, not a corner. With ascent 20 and descent 5 the
  // baseline is at 52.5 and the text reaches from 32.5 to 57.5, centred on 45, half the picture's
  // height.
  text.addText((kImageSize.width() - metrics.horizontalAdvance(name)) / 2,
               (kImageSize.height() + metrics.ascent() - metrics.descent()) / 2, font, name);
  const QRectF bounds = text.boundingRect();
  QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
  gradient.setColorAt(0, ColorFromWindowsValue(kNameFrom));
  gradient.setColorAt(1, ColorFromWindowsValue(kNameTo));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(text, gradient);
  return bitmap;
}

void PreviewFramePanel::showPage(int page) {
  m_page = page;
  for (int tag = 0; tag < kPerPage; ++tag) {
    QLabel* image = m_images[static_cast<size_t>(tag)];
    // Page 2, tag 1 is file 2 * 4 + 1 = 9, counted from 0.
    const int index = page * kPerPage + tag;
    if (index < m_files.size()) {
      image->setProperty("framePath", m_files[index]);
      image->setPixmap(QPixmap::fromImage(drawFrame(m_files[index])));
      image->show();
    } else {
      // Cleared as well as hidden, so that an unused slot keeps no path from the page before.
      image->setProperty("framePath", QString());
      image->clear();
      image->hide();
    }
  }
  placeMark();
}

void PreviewFramePanel::placeMark() {
  for (QLabel* image : m_images) {
    // isVisibleTo() asks whether the label itself is hidden within the panel, so the mark can be
    // placed before the form is on screen.
    if (!m_chosen.isEmpty() && image->isVisibleTo(this) && image->property("framePath").toString() == m_chosen) {
      // Grows by the width of the border, which then surrounds the picture instead of covering its
      // edge.
      m_mark->setGeometry(image->geometry().adjusted(-2, -2, 2, 2));
      m_mark->show();
      m_mark->raise();
      return;
    }
  }
  m_mark->hide();
}

bool PreviewFramePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const auto* image = qobject_cast<QLabel*>(watched);
    const QString path = image != nullptr ? image->property("framePath").toString() : QString();
    if (!path.isEmpty()) {
      // Clicking the chosen picture again clears the choice. m_chosen and the mark are up to date
      // before onChoose runs.
      m_chosen = path == m_chosen ? QString() : path;
      placeMark();
      if (onChoose) {
        onChoose(m_chosen);
      }
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}
