/*
 * Lays the chosen photos out as bookmark sheets, previews them and prints them. The handlers work
 * on one copy of the settings, m_settings, and pass it to the save callback. compose() builds the
 * shown page from that copy, the spin boxes and the page index, and refreshes the page count that
 * paging and printing depend on. print() composes its pages again at the print resolution instead
 * of enlarging the preview.
 */
#include "idphoto/TfrmBookMarkPrint.h"

#include "idphoto/PageStepper.h"
#include "idphoto/PreviewPanel.h"
#include "idphoto/PrinterPage.h"
#include "PrinterBackend.h"
#include "PrinterQueries.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Previews are composed by the printing code at this resolution: the same layout, fewer pixels.
constexpr int kPreviewDpi = 100;
// Pages for paper are composed afresh at this value. The margins and sizes are entered in
// millimetres, so the same numbers serve the preview and the print.
constexpr int kPrintDpi = 300;

QSpinBox* spin(const QString& name, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  // A spin box stops at 99 by default, which would cut larger stored values when loadValues() sets
  // them.
  box->setRange(0, 9999);
  return box;
}

} // namespace

TfrmBookMarkPrint::TfrmBookMarkPrint(std::shared_ptr<PrinterBackend> backend, QStringList photos,
                                     TBookMarkData settings, std::function<void(const TBookMarkData&)> save,
                                     QWidget* parent)
    : QDialog(parent), m_backend(std::move(backend)), m_photos(std::move(photos)), m_settings(std::move(settings)),
      m_save(std::move(save)) {
  setObjectName(QStringLiteral("frmBookMarkPrint"));
  setWindowTitle(QStringLiteral("书签打印"));
  // Has to come first: the lines below fill widgets that it creates.
  buildUi();
  // Set without running the click handler: opening must not change the stored style.
  if (QAbstractButton* button = m_style->button(m_settings.BookMarkStyle)) {
    button->setChecked(true);
  }
  m_printer->addItems(m_backend ? m_backend->printerNames() : QStringList{});
  // A stored printer that is not in the list gives -1, so nothing is selected and currentText() is
  // empty. The stored name stays in m_settings until the user picks another.
  m_printer->setCurrentIndex(m_printer->findText(m_settings.BookMarkPrint));
  loadValues();
  refreshPaperList();
  connect(m_style, &QButtonGroup::idClicked, this, &TfrmBookMarkPrint::chooseStyle);
  // activated fires for a user's pick only, so selecting the stored printer above saves nothing.
  connect(m_printer, &QComboBox::activated, this, [this] {
    m_page = 0;
    m_settings.BookMarkPrint = m_printer->currentText();
    refreshPaperList();
    compose();
    m_save(m_settings);
  });
}

void TfrmBookMarkPrint::buildUi() {
  auto* root = new QHBoxLayout(this);
  m_previewPanel = new PreviewPanel(this);
  root->addWidget(m_previewPanel, 1);
  auto* side = new QVBoxLayout;
  root->addLayout(side);

  auto* styleBox = new QGroupBox(QStringLiteral("书签打印模式"), this);
  styleBox->setObjectName(QStringLiteral("srpBookMarkStyle"));
  auto* styleLayout = new QVBoxLayout(styleBox);
  m_style = new QButtonGroup(this);
  const QString captions[] = {QStringLiteral("单张印刷书签"), QStringLiteral("4x6模板书签"), QStringLiteral("A4模板书签")};
  // The loop index becomes the button id, and chooseStyle() takes that id as the style number. The
  // order of the captions must therefore match the kBookmarkStyle constants.
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(captions[i], styleBox);
    radio->setObjectName(QStringLiteral("srpBookMarkStyle%1").arg(i));
    m_style->addButton(radio, i);
    styleLayout->addWidget(radio);
  }
  side->addWidget(styleBox);

  auto* form = new QFormLayout;
  m_printer = new QComboBox(this);
  m_printer->setObjectName(QStringLiteral("cbbBookMarkPrint"));
  m_paper = new QComboBox(this);
  m_paper->setObjectName(QStringLiteral("cbbPaper"));
  // For display only: compose() and print() pass -1 as the form number and do not read a choice
  // from here.
  m_paper->setEnabled(false);
  m_left = spin(QStringLiteral("edt4x6left"), this);
  m_top = spin(QStringLiteral("edt4x6Top"), this);
  m_width = spin(QStringLiteral("edt4x6Width"), this);
  m_height = spin(QStringLiteral("edt4x6Height"), this);
  form->addRow(QStringLiteral("打印机："), m_printer);
  form->addRow(QStringLiteral("纸张："), m_paper);
  form->addRow(QStringLiteral("左边距(mm)："), m_left);
  form->addRow(QStringLiteral("上边距(mm)："), m_top);
  // The width row edits m_height and the height row edits m_width. values() passes them in the
  // matching order, m_height first, so change these rows and values() together or not at all.
  form->addRow(QStringLiteral("宽度(mm)："), m_height);
  form->addRow(QStringLiteral("高度(mm)："), m_width);
  side->addLayout(form);

  m_paging = PageStepper::build(this, [this](int delta) {
    // SteppedPage() returns -1 when there is no such page; then the page stays and nothing is
    // composed.
    if (const int to = SteppedPage(m_page, m_pageCount, delta); to >= 0) {
      m_page = to;
      compose();
    }
  });
  side->addLayout(m_paging.row);

  m_current = new QRadioButton(QStringLiteral("打印当前页"), this);
  m_current->setObjectName(QStringLiteral("rbCurrent"));
  m_current->setChecked(true);
  // These two radios share the dialog as parent and so exclude each other. The style radios belong
  // to styleBox, so the two sets do not disturb one another.
  m_all = new QRadioButton(QStringLiteral("打印全部"), this);
  m_all->setObjectName(QStringLiteral("rbPrintAll"));
  side->addWidget(m_current);
  side->addWidget(m_all);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("lblStatus"));
  m_status->setWordWrap(true);
  m_status->setStyleSheet(QStringLiteral("color: red;"));
  side->addWidget(m_status);
  side->addStretch();

  auto* update = new QPushButton(QStringLiteral("刷新预览"), this);
  update->setObjectName(QStringLiteral("btnupdate"));
  auto* printButton = new QPushButton(QStringLiteral("打印"), this);
  printButton->setObjectName(QStringLiteral("btnPrint"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  side->addWidget(update);
  side->addWidget(printButton);
  side->addWidget(cancel);

  connect(update, &QPushButton::clicked, this, [this] {
    // checkedId() is -1 with nothing checked and 0 for the first radio; in both cases the stored
    // style is kept.
    if (m_style->checkedId() > 0) {
      m_settings.BookMarkStyle = static_cast<quint8>(m_style->checkedId());
    }
    // Follows the style assignment because the style decides which set of fields is written.
    storeValues();
    m_save(m_settings);
    compose();
  });
  connect(printButton, &QPushButton::clicked, this, &TfrmBookMarkPrint::print);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(1000, 700);
}

void TfrmBookMarkPrint::loadValues() {
  // A4 and 4x6 keep separate numbers. Any style other than A4 shows the 4x6 set, while
  // storeValues() writes that set back only for the 4x6 style itself.
  const bool a4 = m_settings.BookMarkStyle == kBookmarkStyleA4;
  m_left->setValue(a4 ? m_settings.BookMarkA4RectX : m_settings.BookMark4x6x);
  m_top->setValue(a4 ? m_settings.BookMarkA4RectY : m_settings.BookMark4x6y);
  m_width->setValue(a4 ? m_settings.BookMarkA4RectWidth : m_settings.BookMark4x6width);
  m_height->setValue(a4 ? m_settings.BookMarkA4RectHeight : m_settings.BookMark4x6height);
}

void TfrmBookMarkPrint::storeValues() {
  if (m_settings.BookMarkStyle == kBookmarkStyleA4) {
    m_settings.BookMarkA4RectX = m_left->value();
    m_settings.BookMarkA4RectY = m_top->value();
    m_settings.BookMarkA4RectWidth = m_width->value();
    m_settings.BookMarkA4RectHeight = m_height->value();
  } else if (m_settings.BookMarkStyle == kBookmarkStyle4x6) {
    m_settings.BookMark4x6x = m_left->value();
    m_settings.BookMark4x6y = m_top->value();
    m_settings.BookMark4x6width = m_width->value();
    m_settings.BookMark4x6height = m_height->value();
  }
}

void TfrmBookMarkPrint::refreshPaperList() {
  m_paper->clear();
  if (!m_backend) {
    return;
  }
  // When the query yields no list, the box simply stays empty.
  if (auto papers = GetPaperList(*m_backend, m_printer->currentText())) {
    for (const TPaperInfo& paper : *papers) {
      m_paper->addItem(paper.name);
    }
  }
}

void TfrmBookMarkPrint::chooseStyle(int style) {
  if (style == kBookmarkStyleSingle) {
    // The single style prints from the print thread, not from this sheet dialog.
    if (QAbstractButton* button = m_style->button(m_settings.BookMarkStyle)) {
      // The click has already checked the single radio, so the mark goes back to the style in use.
      // setChecked() does not emit idClicked, so this handler is not entered again.
      button->setChecked(true);
    }
    return;
  }
  m_page = 0;
  m_settings.BookMarkStyle = static_cast<quint8>(style);
  // Reads the fields of the style just set, so it must come after the assignment. Numbers typed
  // for the previous style but not yet stored are replaced on screen.
  loadValues();
  refreshPaperList();
  compose();
}

BookmarkCellValues TfrmBookMarkPrint::values() const {
  return BookmarkCellValues{m_left->value(), m_top->value(), m_height->value(), m_width->value()};
}

QString TfrmBookMarkPrint::templatePath() const {
  return m_settings.BookMarkStyle == kBookmarkStyleA4 ? m_settings.BookMarkA4Frame : m_settings.BookMark4x6Frame;
}

void TfrmBookMarkPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first preview is made here rather than in the constructor; later size changes are handled
  // by the preview panel itself.
  compose();
}

void TfrmBookMarkPrint::compose() {
  // Without a backend, 400 x 600 pixels at 100 dpi stand for a 4 x 6 inch sheet, so the preview
  // still works.
  const PrinterPage page = m_backend ? PageOfForm(*m_backend, m_printer->currentText(), -1, kPreviewDpi)
                                     : PrinterPage{QSize(400, 600), kPreviewDpi};
  const BookmarkSheetPage composed =
      ComposeBookmarkPage(m_settings.BookMarkStyle, page.size, page.dpi, values(), templatePath(), m_photos, m_page);
  // Only the composition knows how many pages the photos fill, so the count is taken over before
  // the page label is updated.
  m_pageCount = composed.pageCount;
  m_preview = composed.page;
  m_paging.show(m_page, m_pageCount);
  m_status->setText(composed.status);
  m_previewPanel->showPage(m_preview);
}

void TfrmBookMarkPrint::print() {
  // Comes before the backend check, so the settings are saved even when nothing can be printed.
  m_save(m_settings);
  if (!m_backend) {
    return;
  }
  const QString printer = m_printer->currentText();
  const PrinterPage page = PageOfForm(*m_backend, printer, -1, kPrintDpi);
  const int shown = m_page;
  // Printing all of 3 pages runs from 0 to 2. With no pages, last is -1 and the loop does not run.
  const int first = m_all->isChecked() ? 0 : m_page;
  const int last = m_all->isChecked() ? m_pageCount - 1 : m_page;
  QString failure;
  for (int index = first; index <= last; ++index) {
    const BookmarkSheetPage composed =
        ComposeBookmarkPage(m_settings.BookMarkStyle, page.size, page.dpi, values(), templatePath(), m_photos, index);
    if (auto printed = PrintBookmarkPage(*m_backend, printer, composed); !printed) {
      // The first failure ends the run; pages before it have already gone to the printer.
      failure = printed.error();
      break;
    }
  }
  m_page = shown;
  compose();
  if (!failure.isEmpty()) {
    // Written after compose(), which sets the status line itself and would wipe the failure text.
    m_status->setText(failure);
  }
}
