/*
 * Pages through frame files on a row of labels, draws each picture with its name over it, and
 * gives the clicked frame to the selected photos. showPage() stores each label's path in its
 * "framePath" property, from which choose() and the redraw on resize read it back. The marker
 * decides the choice: choose() first switches it, then derives SelectedFrame from whether it is
 * shown, so the marker has to be settled before the state is read. Decoded pictures come from the
 * cache of the thumbnail grid.
 */
#include "pages/FrameStrip.h"

#include "FolderListing.h"
#include "OutlinedText.h"
#include "pages/PageController.h"
#include "pages/PageTexts.h"
#include "PhotoGeometry.h"
#include "pages/ThumbnailGrid.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kPerPage = 4;
constexpr double kNameSize = 22;
constexpr quint32 kNameFill = 0x800080;
constexpr quint32 kNameOutline = 0xFF0000;
} // namespace

QStringList LoadFrameFiles(const QString& framePath) {
  QStringList frames;
  if (framePath.isEmpty()) {
    return frames;
  }
  for (const QString& path : ListFiles(framePath, QStringLiteral("*.png"))) {
    // The pattern also fits a folder whose name ends in .png, so what is not a file is dropped.
    if (QFileInfo(path).isFile()) {
      frames.append(path);
    }
  }
  return frames;
}

FrameStrip::FrameStrip(const PagesUi& ui, PageController& pages, QObject* parent)
    : QObject(parent), m_ui(ui), m_pages(pages) {
  if (m_ui.pnlFrame != nullptr) {
    m_marker = new QFrame(m_ui.pnlFrame);
    m_marker->setObjectName(QStringLiteral("shpSelect"));
    // The marker lies over the image; without this it would take the clicks meant for the label
    // beneath, and a second click could not switch it off.
    m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marker->setStyleSheet(QStringLiteral("#shpSelect { border: 2px solid red; background: transparent; }"));
    m_marker->hide();
  }
  for (QLabel* image : m_ui.frameImages) {
    if (image != nullptr) {
      // A QLabel has no clicked signal, so clicks, like resizes, reach the strip through
      // eventFilter().
      image->installEventFilter(this);
    }
  }
  if (m_ui.btnPrevFrame != nullptr) {
    connect(m_ui.btnPrevFrame, &QPushButton::clicked, this, [this] { step(-1); });
  }
  if (m_ui.btnNextFrame != nullptr) {
    connect(m_ui.btnNextFrame, &QPushButton::clicked, this, [this] { step(1); });
  }
  m_pages.hideFrameMarker = [this] { hideMarker(); };
}

void FrameStrip::setFrameFiles(const QStringList& files) {
  m_files = files;
  m_page = 0;
  m_markedTag = -1;
  m_pages.state().SelectedFrame.clear();
  // The cache is keyed by path, so a file replaced under the same name would keep its old picture,
  // and one that failed to decode would not be tried again.
  m_pages.grid().frames().clear();
  hideMarker();
  showPage(0);
}

int FrameStrip::pageCount() const { return static_cast<int>((m_files.size() + kPerPage - 1) / kPerPage); }

void FrameStrip::drawImage(QLabel* image, const QString& path) {
  // A label not laid out yet may have no area; at least one pixel keeps the QImage valid for the
  // painter.
  const QSize size = image->contentsRect().size().expandedTo(QSize(1, 1));
  QImage bitmap(size, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  const QImage frame = m_pages.grid().frames().decoded(path, size);
  if (!frame.isNull()) {
    const QRect at = FitIntoBoxInt(frame.width(), frame.height(), size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(at, frame);
  }
  OutlinedTextStyle style;
  style.fontName = PageText::kFrameFont;
  style.fillColour = ColorFromWindowsValue(kNameFill);
  style.outlineColour = ColorFromWindowsValue(kNameOutline);
  style.outlinePasses = 1;
  const QString name = QFileInfo(path).completeBaseName();
  // A long name is made smaller rather than cut off at the edges of a narrow image.
  QFont probe(style.fontName);
  probe.setBold(true);
  probe.setPixelSize(static_cast<int>(kNameSize));
  const double width = QFontMetricsF(probe).horizontalAdvance(name);
  // The name shrinks in proportion to fit, with 2 pixels free on each side: a name 192 wide at
  // size 22 in an image 100 wide gets 22 * 96 / 192 = 11. It stops at 10, so a very long name can
  // still be wider than the image.
  style.emSize = width > size.width() - 4 ? qMax(10.0, kNameSize * (size.width() - 4) / width) : kNameSize;
  const QRectF layout(0, (size.height() - style.emSize * 1.2) / 2, size.width(), style.emSize * 1.4);
  DrawOutlinedText(painter, name, layout, false, TextAlignment::Centre, style);
  painter.end();
  image->setPixmap(QPixmap::fromImage(bitmap));
}

void FrameStrip::showPage(int page) {
  m_page = page;
  for (int tag = 0; tag < kPerPage; ++tag) {
    QLabel* image = m_ui.frameImages[static_cast<size_t>(tag)];
    if (image == nullptr) {
      continue;
    }
    const int index = page * kPerPage + tag;
    if (index >= 0 && index < m_files.size()) {
      image->setToolTip(m_files[index]);
      image->setProperty("framePath", m_files[index]);
      image->show();
      drawImage(image, m_files[index]);
    } else {
      image->setToolTip(QString());
      image->setProperty("framePath", QString());
      image->clear();
      image->hide();
    }
  }
}

void FrameStrip::step(int tag) {
  if (pageCount() == 0) {
    return;
  }
  // Only the marker goes; m_markedTag and SelectedFrame stay. A click at the same position on the
  // new page therefore finds the marker hidden, shows it again and chooses the frame now there.
  hideMarker();
  int page = m_page + tag;
  if (page < 0) {
    page = pageCount() - 1;
  } else if (page >= pageCount()) {
    page = 0;
  }
  showPage(page);
}

void FrameStrip::hideMarker() {
  if (m_marker != nullptr) {
    m_marker->hide();
  }
}

// Asks for isHidden() because isVisible() would also be false while the window itself is not
// shown, and choose() would then take a chosen frame for none.
bool FrameStrip::markerShown() const { return m_marker != nullptr && !m_marker->isHidden(); }

void FrameStrip::placeMarker() {
  if (m_marker == nullptr || m_markedTag < 0) {
    return;
  }
  const QLabel* image = m_ui.frameImages[static_cast<size_t>(m_markedTag)];
  if (image == nullptr) {
    return;
  }
  // The marker is a child of pnlFrame, so the label's corner is mapped into that panel, which must
  // be the label's parent or a further ancestor.
  const QRect at(image->mapTo(m_ui.pnlFrame, QPoint(0, 0)), image->size());
  m_marker->setGeometry(at.adjusted(-3, -3, 3, 3)); // a 2-pixel line 2 pixels outside the image
  m_marker->raise();
}

void FrameStrip::choose(int tag) {
  if (m_files.isEmpty() || m_pages.state().PageCount() == 0 || tag < 0 || tag >= kPerPage) {
    return;
  }
  QLabel* image = m_ui.frameImages[static_cast<size_t>(tag)];
  if (image == nullptr || m_marker == nullptr) {
    return;
  }
  // A second click at the same position switches the marker, and with it the choice; another
  // position always shows it.
  if (tag == m_markedTag) {
    m_marker->setVisible(m_marker->isHidden());
  } else {
    m_markedTag = tag;
    m_marker->show();
  }
  placeMarker();
  PageState& state = m_pages.state();
  state.SelectedFrame = markerShown() ? image->property("framePath").toString() : QString();
  // A file gone since the list was read gives the photos no frame, although SelectedFrame keeps
  // its path. The empty path of a withdrawn choice ends the same way.
  const QString frame = QFileInfo::exists(state.SelectedFrame) ? state.SelectedFrame : QString();
  m_pages.model().setFrameOfSelected(frame);
  m_pages.FillPage(state.CurrentPage);
  m_pages.NotifyStateWriter();
}

bool FrameStrip::eventFilter(QObject* watched, QEvent* event) {
  for (int tag = 0; tag < kPerPage; ++tag) {
    QLabel* image = m_ui.frameImages[static_cast<size_t>(tag)];
    if (watched != image) {
      continue;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      choose(tag);
      return true;
    }
    if (event->type() == QEvent::Resize) {
      // The pixmap was drawn for the former size, so it is made again; labels without a file have
      // an empty path and are skipped. The marker moves along if it belongs to this label.
      const QString path = image->property("framePath").toString();
      if (!path.isEmpty()) {
        drawImage(image, path);
      }
      if (tag == m_markedTag) {
        placeMarker();
      }
    }
    break;
  }
  return QObject::eventFilter(watched, event);
}
