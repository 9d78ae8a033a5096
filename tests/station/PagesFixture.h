/*
 * Lets tests of the thumbnail pages run on a plain QWidget instead of the full main window. SetUp
 * moves the program folder into a temporary directory, builds the controls and starts
 * ThumbnailPages on them. A test then adds records with addPhoto, which writes a drawn picture and
 * its thumbnail to disk, calls showPhotos to have the page controller display them, and clicks or
 * reads the cells by position. The list in photos is shared between test and pages, so selection
 * is checked on the records rather than on the widgets.
 */
#pragma once

#include "ConfigTestSupport.h"

#include "ColorTemplateList.h"
#include "pages/ColorTemplateStrip.h"
#include "pages/FrameStrip.h"
#include "pages/GroupController.h"
#include "ImportInfo.h"
#include "OperationLog.h"
#include "pages/PageController.h"
#include "pages/PagesUi.h"
#include "PhotoList.h"
#include "ProgramFolder.h"
#include "pages/TFrameThumb.h"
#include "pages/ThumbnailFile.h"
#include "pages/ThumbnailGrid.h"
#include "pages/ThumbnailPages.h"
#include "pages/ThumbRegeneration.h"
#include "pages/PhotoSearch.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>

// A picture that looks like a holiday photo: sky, sun, hills and a lake, tinted by hue so
// neighbouring cells differ.
inline QImage ScenicPicture(QSize size, int hue) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  // QColor::fromHsv takes hues below 360, hence the modulo: the tenth photo of addPhoto passes 370
  // and gets hue 10.
  sky.setColorAt(0, QColor::fromHsv(hue % 360, 140, 250));
  sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 60, 255));
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(255, 220, 90));
  p.setPen(Qt::NoPen);
  // The sun scales with the shorter side. At 480 x 360 the radius is 45 and the centre is (360,
  // 90).
  const int r = qMin(size.width(), size.height()) / 8;
  p.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 4), r, r);
  QPolygon hills;
  // y grows downwards, so the point at 2/5 of the height is the highest peak. At a height of 360
  // the ridge runs through 216, 144, 216 and 180.
  hills << QPoint(0, size.height()) << QPoint(0, size.height() * 3 / 5) << QPoint(size.width() / 3, size.height() * 2 / 5)
        << QPoint(size.width() * 2 / 3, size.height() * 3 / 5) << QPoint(size.width(), size.height() / 2)
        << QPoint(size.width(), size.height());
  p.setBrush(QColor::fromHsv((hue + 120) % 360, 160, 120));
  p.drawPolygon(hills);
  p.setBrush(QColor(40, 90, 170));
  // Drawn last so that the lake covers the foot of the hills: the bottom sixth, 60 of 360 rows.
  p.drawRect(0, size.height() * 5 / 6, size.width(), size.height() / 6);
  return image;
}

// A frame picture with a transparent centre: a coloured border and a flourish.
inline QImage FramePicture(QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the centre is transparent only because of this fill.
  image.fill(Qt::transparent);
  QPainter p(&image);
  const int border = qMin(size.width(), size.height()) / 12;
  QPainterPath path;
  path.addRect(image.rect());
  // A QPainterPath fills by the odd-even rule, so the second rectangle inside the first becomes a
  // hole. At 240 x 120 the border is 10 and the hole 220 x 100.
  path.addRoundedRect(QRectF(border, border, size.width() - 2 * border, size.height() - 2 * border), border, border);
  p.fillPath(path, colour);
  // The line runs along the middle of the border: with a border of 10 it is 2.5 wide and centred 5
  // from the edge.
  p.setPen(QPen(Qt::white, border / 4.0));
  p.drawRect(QRectF(border / 2.0, border / 2.0, size.width() - border, size.height() - border));
  return image;
}

// A main-window stand-in with the controls the thumbnail pages work with, named as in the
// station, a program folder with a photo store, and the pages wired to them.
class PagesFixture : public ConfigStoreTest {
protected:
  void SetUp() override {
    ConfigStoreTest::SetUp();
    m_oldFolder = ProgramFolder();
    SetProgramFolder(m_dir.path() + QLatin1Char('/'));
    // Has to precede buildWindow, which ends by laying out the grid.
    EditClientConfig([](TClientConfig& c) { c.Layout = 8; });
    buildWindow();
    ImportBatches().clear();
  }

  void TearDown() override {
    // The pages go first because they work on the window's widgets and on the photo list. Once the
    // window is gone the pointers in ui are dead.
    pages.reset();
    window.reset();
    photos.clear();
    ColorTemplates().clear();
    ImportBatches().clear();
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    SetProgramFolder(m_oldFolder);
    ConfigStoreTest::TearDown();
  }

  void buildWindow(QSize listArea = {992, 715}) {
    window = std::make_unique<QWidget>();
    window->resize(listArea.width() + 380, listArea.height() + 100);
    QWidget* w = window.get();
    // The name serves as both caption and object name. Tag holds a small number: -1 and 1 for a
    // direction, 0 and 1 for the two page buttons, the index for a colour button. The parent w
    // deletes the buttons.
    const auto button = [w](const char* name, int tag = 0) {
      auto* b = new QPushButton(QString::fromLatin1(name), w);
      b->setObjectName(QString::fromLatin1(name));
      b->setProperty("Tag", tag);
      return b;
    };
    ui.window = w;
    auto* list = new QFrame(w);
    list->setObjectName(QStringLiteral("pnlList"));
    list->setGeometry(0, 30, listArea.width(), listArea.height());
    ui.pnlList = list;
    ui.sScrollBar = new QScrollBar(Qt::Vertical, list);
    ui.sScrollBar->setObjectName(QStringLiteral("sScrollBar"));
    // Coordinates are relative to the list, so at the default width of 992 the bar covers x from
    // 977 to the right edge.
    ui.sScrollBar->setGeometry(listArea.width() - 15, 0, 15, listArea.height());
    auto* groupBar = new QFrame(w);
    groupBar->setObjectName(QStringLiteral("pnlGroupBtton"));
    groupBar->setGeometry(200, 0, 600, 30);
    ui.pnlGroupBtton = groupBar;
    ui.btnAll = new QPushButton(QStringLiteral("全部照片"), groupBar);
    ui.btnAll->setObjectName(QStringLiteral("btnAll"));
    ui.btnAddGroup = button("btnAddGroup");
    ui.btnDelGroup = button("btnDelGroup");
    ui.btnSelectAll = button("btnSelectAll");
    ui.btnPrevPage = button("btnPrevPage", 0);
    ui.btnNext = button("btnNext", 1);
    ui.btnLRotate = button("btnLRotate", -1);
    ui.btnRRotate = button("btnRRotate", 1);
    ui.btnAddToGroup = button("btnAddToGroup");
    ui.btnDelete = button("btnDelete");
    ui.btnSearch = button("btnSearch");
    ui.btnPrintThumb = button("btnPrintThumb");
    auto* frames = new QFrame(w);
    frames->setObjectName(QStringLiteral("pnlFrame"));
    frames->setGeometry(listArea.width() + 10, 0, 360, 120);
    ui.pnlFrame = frames;
    for (int i = 0; i < 4; ++i) {
      auto* image = new QLabel(frames);
      image->setObjectName(QStringLiteral("img%1").arg(i + 1));
      // Steps of 86 for labels 80 wide leave gaps of 6. The last one starts at 268 and ends at
      // 348, inside the 360 of the panel.
      image->setGeometry(10 + i * 86, 20, 80, 90);
      ui.frameImages[static_cast<size_t>(i)] = image;
    }
    ui.btnPrevFrame = button("btnPrevFrame", -1);
    ui.btnNextFrame = button("btnNextFrame", 1);
    ui.pnlAdjust = new QFrame(w);
    for (int i = 0; i < 4; ++i) {
      // The names run from btn3 to btn6 while the tags run from 0 to 3. The temporary byte array
      // lives until the call has returned, so its pointer is good for that long.
      ui.colorButtons[static_cast<size_t>(i)] = button(QStringLiteral("btn%1").arg(i + 3).toLatin1().constData(), i);
    }
    ui.btnColorPrev = button("btnColorPrev", -1);
    ui.btnColorNext = button("btnColorNext", 1);
    ui.lblColorTemplate = new QLabel(w);
    ui.btnReset = button("btnReset");
    for (size_t i = 0; i < 5; ++i) {
      ui.trackBars[i] = new QSlider(Qt::Horizontal, ui.pnlAdjust);
      ui.trackBars[i]->setRange(-100, 100);
      ui.trackLabels[i] = new QLabel(QStringLiteral("0"), ui.pnlAdjust);
    }
    // Each number becomes the caption, the name suffix and the Tag of its button. The loop bound
    // of 8 has to follow the length of this array.
    const int layouts[] = {1, 2, 4, 8, 9, 16, 25, 36};
    for (size_t i = 0; i < 8; ++i) {
      auto* radio = new QRadioButton(QString::number(layouts[i]), w);
      radio->setObjectName(QStringLiteral("rb%1").arg(layouts[i]));
      radio->setProperty("Tag", layouts[i]);
      ui.layoutButtons[i] = radio;
    }
    ui.chkPrintQrcode = new QCheckBox(w);
    ui.btnPrintCurrentPage = button("btnPrintCurrentPage", 1);
    ui.btnPrintSelect = button("btnPrintSelect", 2);
    ui.btnPrintBookMark = button("btnPrintBookMark", 2);
    ui.pbOfflineData = new QProgressBar(w);
    ui.pbFTPTrans = new QProgressBar(w);

    pages = std::make_unique<ThumbnailPages>(ui, photos);
    // Both waits are cut down before start() so that tests do not sit through them.
    pages->regeneration().pauseMs = 0;
    pages->pages().grid().waitStepMs = 1;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    pages->start();
    pages->rebuildGrid();
  }

  // The last part of the path is repeated as Folder in addPhoto; change the two together.
  [[nodiscard]] QString batchFolder() const { return m_dir.filePath(QStringLiteral("Photo/ABCD26121400001")); }

  // A stored photo with its thumbnail made for the current cells, appended to the list.
  PhotoRecord* addPhoto(int tag = 0, QSize size = {480, 360}) {
    // Numbers come from the size of the list, so they stay unique as long as photos are only
    // appended. Number 12 gives dabcd00000012.jpg, dabcd00000012_t.jpg and the source name
    // IMG_1012.JPG, which is recorded but never created here.
    const int number = static_cast<int>(photos.size()) + 1;
    QDir().mkpath(batchFolder());
    auto photo = std::make_unique<PhotoRecord>();
    photo->FileName = batchFolder() + QStringLiteral("/dabcd%1.jpg").arg(number, 8, 10, QLatin1Char('0'));
    photo->ThumbName = batchFolder() + QStringLiteral("/dabcd%1_t.jpg").arg(number, 8, 10, QLatin1Char('0'));
    photo->SourceName = QStringLiteral("/media/card/DCIM/IMG_%1.JPG").arg(1000 + number);
    photo->Folder = QStringLiteral("ABCD26121400001");
    photo->Copies = 1;
    photo->Paper = 0;
    photo->Tag = tag;
    EXPECT_TRUE(ScenicPicture(size, number * 37).save(photo->FileName, "JPG"));
    // The cell size comes from the pages, so buildWindow must have run. If no thumbnail can be
    // made, the photo is still appended and Scale keeps its default.
    if (auto made = CreateThumbnail(photo->FileName, photo->ThumbName, pages->CellSize())) {
      photo->Scale = made->scale;
    }
    // The list takes over the record; the returned pointer is good only while the record stays in
    // it.
    return photos.append(std::move(photo));
  }

  void addPhotos(int count, int tag = 0) {
    for (int i = 0; i < count; ++i) {
      addPhoto(tag);
    }
  }

  // Shows the photos as the window does after an import.
  void showPhotos() { controller().RefreshCommandStates(true, false, true); }

  [[nodiscard]] PageController& controller() { return pages->pages(); }
  [[nodiscard]] PageState& state() { return controller().state(); }
  [[nodiscard]] TFrameThumb* cell(int position) { return controller().grid().cellAt(position); }
  [[nodiscard]] QLabel* picture(int position) { return cell(position)->findChild<QLabel*>(QStringLiteral("imgThumb")); }
  template <class T>
  [[nodiscard]] T* cellChild(int position, const char* name) {
    return cell(position)->findChild<T*>(QString::fromLatin1(name));
  }

  // The position counts cells in the grid, whereas selectedIndices counts photos in the list. The
  // click goes to the label inside the cell, which must exist.
  void clickPicture(int position, Qt::KeyboardModifiers modifiers = {}) {
    QLabel* image = picture(position);
    QTest::mouseClick(image, Qt::LeftButton, modifiers, image->rect().center());
  }

  [[nodiscard]] QList<int> selectedIndices() const {
    QList<int> indices;
    for (int i = 0; i < photos.size(); ++i) {
      if (photos.at(i)->Selected) {
        indices.append(i);
      }
    }
    return indices;
  }

  // Polls until the condition holds or the deadline passes, letting events through.
  static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds without
    // waiting, even with a timeout of 0.
    while (!condition()) {
      if (timer.elapsed() > timeoutMs) {
        return false;
      }
      QTest::qWait(5);
    }
    return true;
  }

  TPhotoList photos;
  PagesUi ui;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<ThumbnailPages> pages;

private:
  QString m_oldFolder;
};
