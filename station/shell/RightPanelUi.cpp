/*
 * Builds the widgets of the right panel and stacks them in one column under pnlRight. setup() runs
 * one builder per part, each of which creates its panel and stores the widget pointers in the
 * public members, then puts the panels into the column and applies default sizes through fit().
 * fit() may be called again with other sizes, but only after setup(), since it uses the panels
 * without a null check. The code here only creates and arranges: it connects no signals, and many
 * widgets carry a "Tag" property that tells similar ones apart.
 */
#include "shell/RightPanelUi.h"

#include "shell/MainWindowTexts.h"
#include "pages/ButtonSpreading.h"
#include "printflow/PrintTaskListView.h"
#include "shell/UiFactory.h"
#include "shell/WindowFit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
QLabel* sectionTitle(QWidget* parent, const QString& text) {
  auto* title = new QLabel(text, parent);
  UiFactory::setRole(title, "section");
  return title;
}

// The glyph and the tag go together at each call: "‹" gets -1 and "›" gets 1, so the tag can serve
// as a signed step.
QPushButton* arrowButton(QWidget* parent, const QString& name, const QString& glyph, int tag) {
  QPushButton* button = UiFactory::button(parent, name, glyph, 26);
  button->setFixedHeight(22);
  button->setProperty("Tag", tag);
  UiFactory::setRole(button, "arrow");
  return button;
}
} // namespace

// The order matters: pnlRight comes first because every builder uses it as parent, and the column
// is filled only after the builders have set the panel pointers.
void RightPanelUi::setup(QWidget* parent) {
  pnlRight = UiFactory::panel(parent, QStringLiteral("pnlRight"));
  setupFrameStrip();
  setupTaskList();
  setupUploadProgress();
  setupAdjust();
  setupCounters();
  setupLayoutChoice();
  setupReceiptOptions();
  setupPrintBar();

  auto* layout = new QVBoxLayout(pnlRight);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlFrame);
  // The only part with a stretch factor, so the task list gets the height that the fixed panels
  // leave over.
  layout->addWidget(lvPrintTask, 1);
  layout->addWidget(pnlFTP);
  layout->addWidget(pnlAdjust);
  layout->addWidget(pnlPrintInfo);
  layout->addWidget(pnlLayout);
  layout->addWidget(pnltool);
  layout->addWidget(pnlPrintAll);
  // Gives usable sizes before the real window size is known; it must stay behind the builders
  // because it touches every panel.
  fit(WindowFit{});
}

// Sets the width of the whole panel and the height of each part except lvPrintTask. The list has
// no fixed height, so making any other part taller here takes that height from the list.
void RightPanelUi::fit(const WindowFit& sizes) {
  pnlRight->setFixedWidth(sizes.rightWidth);
  pnlFrame->setFixedHeight(sizes.frameStrip);
  pnlFTP->setFixedHeight(sizes.uploadPanel);
  pnlAdjust->setFixedHeight(sizes.adjustPanel);
  pnlPrintInfo->setFixedHeight(sizes.counters);
  pnlLayout->setFixedHeight(sizes.layoutChoice);
  pnltool->setFixedHeight(sizes.receiptOptions);
  pnlPrintAll->setFixedHeight(sizes.printBar);
}

void RightPanelUi::setupFrameStrip() {
  pnlFrame = UiFactory::panel(pnlRight, QStringLiteral("pnlFrame"));
  UiFactory::setRole(pnlFrame, "card");
  btnPrevFrame = arrowButton(pnlFrame, QStringLiteral("btnPrevFrame"), QStringLiteral("‹"), -1);
  btnNextFrame = arrowButton(pnlFrame, QStringLiteral("btnNextFrame"), QStringLiteral("›"), 1);

  auto* header = new QHBoxLayout;
  header->addWidget(sectionTitle(pnlFrame, MainText::kFrames));
  // The stretch between title and arrows pushes the arrows to the right edge.
  header->addStretch(1);
  header->addWidget(btnPrevFrame);
  header->addWidget(btnNextFrame);

  auto* images = new QHBoxLayout;
  images->setSpacing(6);
  // Names count from 1 while tags and array slots count from 0: i = 0 gives img1 with Tag 0 in
  // frameImages[0], and i = 3 gives img4 with Tag 3 in frameImages[3].
  for (int i = 0; i < 4; ++i) {
    QLabel* image = UiFactory::label(pnlFrame, QStringLiteral("img%1").arg(i + 1), {});
    image->setProperty("Tag", i);
    image->setAlignment(Qt::AlignCenter);
    image->setCursor(Qt::PointingHandCursor);
    // Expanding in both directions lets the four cells share the strip evenly, whatever its size;
    // the minimum below keeps an empty cell from collapsing.
    image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    image->setMinimumSize(40, 60);
    UiFactory::setRole(image, "frame-cell");
    images->addWidget(image);
    frameImages[static_cast<size_t>(i)] = image;
  }

  auto* layout = new QVBoxLayout(pnlFrame);
  layout->setContentsMargins(10, 6, 10, 10);
  layout->setSpacing(6);
  layout->addLayout(header);
  // The images take all height that the header row doesn't need.
  layout->addLayout(images, 1);
}

void RightPanelUi::setupTaskList() {
  lvPrintTask = new PrintTaskListView(pnlRight);
  lvPrintTask->setRootIsDecorated(false);
  // Tells the view that all rows are equally high, so it needn't measure each one; a model with
  // rows of differing height would be drawn wrongly.
  lvPrintTask->setUniformRowHeights(true);
  lvPrintTask->setAlternatingRowColors(true);
  lvPrintTask->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvPrintTask->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list never takes the keyboard focus, neither by click nor by Tab.
  lvPrintTask->setFocusPolicy(Qt::NoFocus);
  lvPrintTask->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list takes what the fixed parts leave; on a small screen that may be a few rows.
  lvPrintTask->setMinimumHeight(48);
  // The print thread's queue model replaces this header-only model when it exists.
  auto* columns = new QStandardItemModel(0, 4, lvPrintTask);
  columns->setHorizontalHeaderLabels(
      {MainText::kTaskFileName, MainText::kTaskPrinter, MainText::kTaskSize, MainText::kTaskState});
  // Column 0 is left out, so the file name header keeps the default alignment.
  for (int column : {1, 2, 3}) {
    columns->setHeaderData(column, Qt::Horizontal, Qt::AlignCenter, Qt::TextAlignmentRole);
  }
  // The model has to be set before the widths below, since the header has no columns to resize
  // without one.
  lvPrintTask->setModel(columns);
  // The first three columns take 90 + 155 + 42 = 287 pixels, and the state column gets whatever
  // width is left. With the horizontal scroll bar off, columns wider than the view would be cut
  // off.
  lvPrintTask->header()->setStretchLastSection(true);
  lvPrintTask->setColumnWidth(0, 90);
  lvPrintTask->setColumnWidth(1, 155);
  lvPrintTask->setColumnWidth(2, 42);
}

void RightPanelUi::setupUploadProgress() {
  pnlFTP = UiFactory::panel(pnlRight, QStringLiteral("pnlFTP"));
  UiFactory::setRole(pnlFTP, "card");
  pbFTPTrans = new QProgressBar(pnlFTP);
  pbFTPTrans->setObjectName(QStringLiteral("pbFTPTrans"));
  pbFile = new QProgressBar(pnlFTP);
  pbFile->setObjectName(QStringLiteral("pbFile"));
  // Both bars work in percent and start empty. Their own text is off, as it wouldn't fit into 8
  // pixels of height.
  for (QProgressBar* bar : {pbFTPTrans, pbFile}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
  }
  lblUpload = UiFactory::label(pnlFTP, QStringLiteral("lblUpload"), {});
  // An explicit minimum replaces the one a label derives from its text, so a long text is clipped
  // and can't force the column wider.
  lblUpload->setMinimumWidth(10);

  auto* layout = new QGridLayout(pnlFTP);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(4);
  // Three rows in two columns: the overall title beside its bar, the current file's title beside
  // lblUpload, and that file's bar below the label with the cell to its left empty.
  layout->addWidget(sectionTitle(pnlFTP, MainText::kOverallProgress), 0, 0);
  layout->addWidget(pbFTPTrans, 0, 1);
  layout->addWidget(sectionTitle(pnlFTP, MainText::kCurrentFile), 1, 0);
  layout->addWidget(lblUpload, 1, 1);
  layout->addWidget(pbFile, 2, 1);
  // Spare width goes to the bars and the label; the titles keep their natural width.
  layout->setColumnStretch(1, 1);
}

void RightPanelUi::setupAdjust() {
  pnlAdjust = UiFactory::panel(pnlRight, QStringLiteral("pnlAdjust"));
  UiFactory::setRole(pnlAdjust, "card");
  pnlAdjust->setEnabled(false); // enabled while photos are selected

  btnColorPrev = arrowButton(pnlAdjust, QStringLiteral("btnColorPrev"), QStringLiteral("‹"), -1);
  btnColorNext = arrowButton(pnlAdjust, QStringLiteral("btnColorNext"), QStringLiteral("›"), 1);
  btnReset = UiFactory::button(pnlAdjust, QStringLiteral("btnReset"), MainText::kReset, 52);
  btnReset->setFixedHeight(22);
  auto* header = new QHBoxLayout;
  header->addWidget(sectionTitle(pnlAdjust, MainText::kColorTemplates));
  header->addStretch(1);
  header->addWidget(btnReset);
  header->addSpacing(6);
  header->addWidget(btnColorPrev);
  header->addWidget(btnColorNext);

  pnlColorTemplate = UiFactory::panel(pnlAdjust, QStringLiteral("pnlColorTemplate"));
  // The strip and the bars give way when the panel shrinks with a small screen.
  pnlColorTemplate->setMinimumHeight(20);
  pnlColorTemplate->setMaximumHeight(32);
  auto* strip = new QHBoxLayout(pnlColorTemplate);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(6);
  // The number in the name is the index plus 3, while tag and slot are the plain index: i = 0
  // gives btn3 with Tag 0 in colorButtons[0], and i = 3 gives btn6 with Tag 3.
  for (int i = 0; i < 4; ++i) {
    QPushButton* b = UiFactory::button(pnlColorTemplate, QStringLiteral("btn%1").arg(i + 3), {});
    b->setProperty("Tag", i);
    b->setCheckable(true);
    b->setMinimumHeight(18);
    // Together with the minimum of 18 this stays 2 pixels inside the strip's own limits of 20 and
    // 32, so the buttons fit at either end.
    b->setMaximumHeight(30);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Hidden widgets take no room in a layout, so at first the placeholder label fills the strip
    // alone.
    b->hide();
    UiFactory::setRole(b, "template");
    strip->addWidget(b);
    colorButtons[static_cast<size_t>(i)] = b;
  }
  lblColorTemplate = UiFactory::label(pnlColorTemplate, QStringLiteral("lblColorTemplate"), MainText::kNoColorTemplate);
  lblColorTemplate->setAlignment(Qt::AlignCenter);
  UiFactory::setRole(lblColorTemplate, "placeholder");
  strip->addWidget(lblColorTemplate, 1);

  auto* bars = new QGridLayout;
  bars->setHorizontalSpacing(8);
  bars->setVerticalSpacing(0);
  // Each row holds the addresses of two member pointers, so the loop can build slider and label
  // and store them in the right members. A new adjustment needs only its members and one more row;
  // the order here is the order on screen. The caption is a reference, so it must name a string
  // that outlives the loop.
  const struct {
    QSlider** bar;
    QLabel** value;
    const char* barName;
    const char* valueName;
    const QString& caption;
  } rows[] = {
      {&tckbrRed, &lblR, "tckbrRed", "lblR", MainText::kRed},
      {&tckbrGreen, &lblG, "tckbrGreen", "lblG", MainText::kGreen},
      {&tckbrBlue, &lblB, "tckbrBlue", "lblB", MainText::kBlue},
      {&tckbrConstrast, &lblConstrast, "tckbrConstrast", "lblConstrast", MainText::kContrast},
      {&tckbrBrightness, &lblBrightness, "tckbrBrightness", "lblBrightness", MainText::kBrightness},
  };
  int row = 0;
  for (const auto& r : rows) {
    auto* caption = new QLabel(r.caption, pnlAdjust);
    caption->setFixedWidth(44);
    auto* slider = new QSlider(Qt::Horizontal, pnlAdjust);
    slider->setObjectName(QString::fromLatin1(r.barName));
    // The range is symmetric around 0, where a new slider stands. That matches the "0" its value
    // label starts with; nothing here updates the label when the slider moves.
    slider->setRange(-100, 100);
    // Sliders take no keyboard focus, so arrow keys can't change a colour by accident.
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setMinimumHeight(12);
    slider->setMaximumHeight(22);
    QLabel* value = UiFactory::label(pnlAdjust, QString::fromLatin1(r.valueName), QStringLiteral("0"));
    // A fixed width that holds up to "-100" keeps the sliders from changing length as the digits
    // change.
    value->setFixedWidth(30);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bars->addWidget(caption, row, 0);
    bars->addWidget(slider, row, 1);
    bars->addWidget(value, row, 2);
    *r.bar = slider;
    *r.value = value;
    ++row;
  }

  auto* layout = new QVBoxLayout(pnlAdjust);
  layout->setContentsMargins(10, 6, 10, 6);
  layout->setSpacing(4);
  layout->addLayout(header);
  layout->addWidget(pnlColorTemplate);
  layout->addLayout(bars);
}

void RightPanelUi::setupCounters() {
  pnlPrintInfo = UiFactory::panel(pnlRight, QStringLiteral("pnlPrintInfo"));
  auto* layout = new QHBoxLayout(pnlPrintInfo);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->setSpacing(2);
  // Same pattern as the adjustment rows: the address of the member, then its caption and object
  // name. The table's order is the order on screen.
  const struct {
    QLabel** counter;
    const char* caption;
    const char* name;
  } sizes[] = {{&lbl4x6, "4x6:", "lbl4x6"},
               {&lbl5x7, "5x7:", "lbl5x7"},
               {&lbl6x8, "6x8:", "lbl6x8"},
               {&lbl6x9, "6x9:", "lbl6x9"},
               {&lbl4x8, "4x8:", "lbl4x8"}};
  for (const auto& size : sizes) {
    layout->addWidget(new QLabel(QString::fromLatin1(size.caption), pnlPrintInfo));
    QLabel* counter = UiFactory::label(pnlPrintInfo, QString::fromLatin1(size.name), QStringLiteral("0"));
    UiFactory::setRole(counter, "counter");
    // Only the counters stretch, in equal parts, so each number stays next to its caption.
    layout->addWidget(counter, 1);
    *size.counter = counter;
  }
}

void RightPanelUi::setupLayoutChoice() {
  pnlLayout = UiFactory::panel(pnlRight, QStringLiteral("pnlLayout"));
  auto* layout = new QHBoxLayout(pnlLayout);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->setSpacing(2);
  layout->addWidget(sectionTitle(pnlLayout, MainText::kPerPage));
  layout->addSpacing(8);
  // Name and tag carry the layout value, not the index: i = 3 gives rb8 with Tag 8 in
  // layoutButtons[3]. kLayouts and layoutButtons must keep the same length and order. Radio
  // buttons with the same parent exclude each other without a button group; none is checked here.
  for (size_t i = 0; i < kLayouts.size(); ++i) {
    auto* radio = new QRadioButton(QString::number(kLayouts[i]), pnlLayout);
    radio->setObjectName(QStringLiteral("rb%1").arg(kLayouts[i]));
    radio->setProperty("Tag", kLayouts[i]);
    radio->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(radio, 1);
    layoutButtons[i] = radio;
  }
}

void RightPanelUi::setupReceiptOptions() {
  pnltool = UiFactory::panel(pnlRight, QStringLiteral("pnltool"));
  chkPrintQrcode = new QCheckBox(MainText::kPrintQrcode, pnltool);
  chkPrintQrcode->setObjectName(QStringLiteral("chkPrintQrcode"));
  chkOnlyPrintDownloadReceipt = new QCheckBox(MainText::kOnlyPrintDownloadReceipt, pnltool);
  chkOnlyPrintDownloadReceipt->setObjectName(QStringLiteral("chkOnlyPrintDownloadReceipt"));
  chkPrintDownloadReceipt = new QCheckBox(MainText::kPrintDownloadReceipt, pnltool);
  chkPrintDownloadReceipt->setObjectName(QStringLiteral("chkPrintDownloadReceipt"));
  auto* layout = new QHBoxLayout(pnltool);
  layout->setContentsMargins(10, 0, 10, 0);
  // Sets the order on screen; the stretch after the loop keeps the boxes together at the left.
  for (QCheckBox* box : {chkPrintQrcode, chkOnlyPrintDownloadReceipt, chkPrintDownloadReceipt}) {
    box->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(box);
  }
  layout->addStretch(1);
}

void RightPanelUi::setupPrintBar() {
  pnlPrintAll = UiFactory::panel(pnlRight, QStringLiteral("pnlPrintAll"));
  btnPrintAccounts = UiFactory::button(pnlPrintAll, QStringLiteral("btnPrintAccounts"), MainText::kPrintAccounts);
  // The captions hold a place for a count, filled with 0 here; a later count has to be put into
  // the MainText pattern again, because the button's own text no longer has the placeholder.
  btnPrintCurrentPage = UiFactory::button(pnlPrintAll, QStringLiteral("btnPrintCurrentPage"),
                                          MainText::kPrintCurrentPage.arg(0));
  btnPrintBookMark = UiFactory::button(pnlPrintAll, QStringLiteral("btnPrintBookMark"), MainText::kPrintBookMark.arg(0));
  btnPrintSelect = UiFactory::button(pnlPrintAll, QStringLiteral("btnPrintSelect"), MainText::kPrintSelect.arg(0));
  // btnPrintSelect and btnPrintBookMark share Tag 2, so code that must tell these two apart needs
  // more than the tag.
  btnPrintCurrentPage->setProperty("Tag", 1);
  btnPrintSelect->setProperty("Tag", 2);
  btnPrintBookMark->setProperty("Tag", 2);
  // Nothing is selected or shown yet: the counted commands start disabled.
  for (QPushButton* b : {btnPrintCurrentPage, btnPrintBookMark, btnPrintSelect}) {
    b->setEnabled(false);
  }
  UiFactory::setRole(btnPrintSelect, "print");
  // One row: equal shares of the bar's width over its full height, in control order.
  auto* layout = new SpreadLayout(pnlPrintAll);
  for (QPushButton* b : {btnPrintAccounts, btnPrintCurrentPage, btnPrintBookMark, btnPrintSelect}) {
    // Ignored makes the layout disregard the size hints, so a caption that grows with its count
    // doesn't widen its button.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(b);
  }
}
