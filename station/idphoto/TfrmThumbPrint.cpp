/*
 * Lets the user lay out ID photos on a printer's paper, preview them page by page and send them to
 * the printer. The constructor loads the controls from m_context.settings and connects the
 * handlers last; after that a handler copies its control into the settings or template and calls
 * compose(). Preview and print both build their input in request(), so they differ only in
 * resolution, text scale and the forPrint flag. m_lastPage holds the previewed page, and clicks
 * and the copy button are resolved against its cells. m_busy is set while composing or printing,
 * and handlers that would change or recompose the sheet return early while it is set.
 */
#include "idphoto/TfrmThumbPrint.h"

#include "idphoto/PageStepper.h"
#include "idphoto/PreviewPanel.h"
#include "idphoto/PrinterPage.h"
#include "OutlinedText.h"
#include "PrinterBackend.h"
#include "PrinterQueries.h"
#include "ProgramFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A previewed sheet has a third of the printed sheet's pixels in each direction. request() shrinks
// the text by the same ratio.
constexpr int kPreviewDpi = 100;
constexpr int kPrintDpi = 300;

QSpinBox* spin(const QString& name, int low, int high, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(low, high);
  return box;
}

} // namespace

TfrmThumbPrint::TfrmThumbPrint(ThumbPrintContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
  setObjectName(QStringLiteral("frmThumbPrint"));
  setWindowTitle(QStringLiteral("打印证件照"));
  // The list must hold at least one template before the index is bounded below: with an empty list
  // the upper bound would be -1 and chosenTemplate() would have nothing to refer to.
  if (m_context.templates.isEmpty()) {
    m_context.templates.append(DefaultThumbTemplate(m_context.settings.ThumbPrintData));
  }
  buildUi();
  TClientConfig& s = m_context.settings;
  const QStringList printers = m_context.backend ? m_context.backend->printerNames() : QStringList{};
  m_printer->addItems(printers);
  if (s.ThumbPrintData.ThumbPrintName.isEmpty() && m_context.backend) {
    s.ThumbPrintData.ThumbPrintName = m_context.backend->defaultPrinterName();
  }
  // A printer that is no longer installed gives -1 from findText, which leaves the box without a
  // selection.
  m_printer->setCurrentIndex(m_printer->findText(s.ThumbPrintData.ThumbPrintName));
  refreshPaperList();
  for (const TThumbTemplate& item : m_context.templates) {
    m_template->addItem(item.name);
  }
  // A stored index can outlive the template list it was made for. With 3 templates, 7 becomes 2
  // and -1 becomes 0.
  s.ThumbTemplateIndex = qBound(0, s.ThumbTemplateIndex, static_cast<int>(m_context.templates.size()) - 1);
  m_template->setCurrentIndex(s.ThumbTemplateIndex);
  copyTemplateToEdits();
  m_qr->setChecked(s.ThumbPrintQrcode);
  m_qrSize->setValue(s.ThumbQRCodeSize);
  if (QAbstractButton* mode = m_qrMode->button(s.ThumbQrcodePrintMode == 1 ? 1 : 0)) {
    mode->setChecked(true);
  }
  m_autoFill->setChecked(s.ThumbAutoFill);
  // Must come after the values are loaded. valueChanged also fires for setValue, so connecting
  // earlier would let the QR size above run storeAndRecompose() while the auto-fill box is still
  // unchecked, saving false over the stored choice.
  wire();
}

void TfrmThumbPrint::buildUi() {
  auto* root = new QHBoxLayout(this);
  m_preview = new PreviewPanel(this);
  // A press can land on the image or on the panel around it, so both are watched; eventFilter()
  // brings the two coordinate systems together.
  m_preview->image()->installEventFilter(this);
  m_preview->installEventFilter(this);
  m_selection = new QFrame(m_preview);
  m_selection->setObjectName(QStringLiteral("shpselect"));
  m_selection->setStyleSheet(QStringLiteral("#shpselect { border: 3px solid lime; background: transparent; }"));
  // Lets presses pass through the frame to the preview below, so a cell under the frame can still
  // be clicked.
  m_selection->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_selection->hide();
  root->addWidget(m_preview, 1);

  auto* side = new QVBoxLayout;
  root->addLayout(side);
  auto* form = new QFormLayout;
  m_printer = new QComboBox(this);
  m_printer->setObjectName(QStringLiteral("cbbThumbPrint"));
  m_paper = new QComboBox(this);
  m_paper->setObjectName(QStringLiteral("cbbThumbPaper"));
  m_template = new QComboBox(this);
  m_template->setObjectName(QStringLiteral("cbbTemplat"));
  m_left = spin(QStringLiteral("edtThumbleft"), 0, 500, this);
  m_top = spin(QStringLiteral("edtThumbTop"), 0, 500, this);
  m_width = spin(QStringLiteral("edtThumbWidth"), 0, 500, this);
  m_height = spin(QStringLiteral("edtThumbHeight"), 0, 500, this);
  m_vgap = spin(QStringLiteral("edtVerticalMargin"), 0, 500, this);
  m_hgap = spin(QStringLiteral("edtHorizontalMargin"), 0, 500, this);
  form->addRow(QStringLiteral("打印机："), m_printer);
  form->addRow(QStringLiteral("纸张："), m_paper);
  form->addRow(QStringLiteral("模板："), m_template);
  form->addRow(QStringLiteral("左右边距(mm)"), m_left);
  form->addRow(QStringLiteral("上下边距(mm)"), m_top);
  form->addRow(QStringLiteral("宽度(mm)"), m_width);
  form->addRow(QStringLiteral("高度(mm)"), m_height);
  form->addRow(QStringLiteral("垂直间隔(mm)"), m_vgap);
  form->addRow(QStringLiteral("水平间隔(mm)"), m_hgap);
  side->addLayout(form);

  m_qr = new QCheckBox(QStringLiteral("打印二维码"), this);
  m_qr->setObjectName(QStringLiteral("chkPrintQrcode"));
  m_qrSize = spin(QStringLiteral("edtQrcodeSize"), 10, 30, this);
  auto* qrForm = new QFormLayout;
  qrForm->addRow(m_qr);
  qrForm->addRow(QStringLiteral("二维码尺寸(mm)"), m_qrSize);
  side->addLayout(qrForm);
  auto* modeBox = new QGroupBox(QStringLiteral("二维码打印位置"), this);
  modeBox->setObjectName(QStringLiteral("grpQRcodePrintMode"));
  auto* modeLayout = new QHBoxLayout(modeBox);
  // The button ids 0 and 1 are the values stored in ThumbQrcodePrintMode.
  m_qrMode = new QButtonGroup(this);
  const QString modes[] = {QStringLiteral("缩略图内"), QStringLiteral("缩略图外")};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(modes[i], modeBox);
    radio->setObjectName(QStringLiteral("grpQRcodePrintMode%1").arg(i));
    m_qrMode->addButton(radio, i);
    modeLayout->addWidget(radio);
  }
  side->addWidget(modeBox);

  // A negative result from SteppedPage means there is no page to go to. The selection is cleared
  // first because its index refers to the cells of the page being left.
  m_paging = PageStepper::build(this, [this](int delta) {
    if (const int to = SteppedPage(m_page, pageCount(), delta); !m_busy && to >= 0) {
      m_page = to;
      select(-1);
      compose();
    }
  });
  side->addLayout(m_paging.row);

  m_current = new QRadioButton(QStringLiteral("打印当前页"), this);
  m_current->setObjectName(QStringLiteral("rbCurrent"));
  m_current->setChecked(true);
  m_all = new QRadioButton(QStringLiteral("打印全部"), this);
  m_all->setObjectName(QStringLiteral("rbPrintAll"));
  m_autoFill = new QCheckBox(QStringLiteral("自动铺满"), this);
  m_autoFill->setObjectName(QStringLiteral("chkAutoFill"));
  side->addWidget(m_current);
  side->addWidget(m_all);
  side->addWidget(m_autoFill);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("lblStatus"));
  m_status->setWordWrap(true);
  m_status->setStyleSheet(QStringLiteral("color: red;"));
  side->addWidget(m_status);
  m_gauge = new QProgressBar(this);
  m_gauge->setObjectName(QStringLiteral("sGauge"));
  side->addWidget(m_gauge);
  side->addStretch();

  m_copy = new QPushButton(QStringLiteral("复制"), this);
  m_copy->setObjectName(QStringLiteral("btnCopy"));
  m_copy->setEnabled(false);
  auto* update = new QPushButton(QStringLiteral("刷新"), this);
  update->setObjectName(QStringLiteral("btnupdate"));
  auto* printButton = new QPushButton(QStringLiteral("打印"), this);
  printButton->setObjectName(QStringLiteral("btnPrint"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* button : {m_copy, update, printButton, cancel}) {
    side->addWidget(button);
  }
  connect(m_copy, &QPushButton::clicked, this, [this] {
    if (!m_busy && m_selected >= 0 && m_selected < m_lastPage.cells.size()) {
      // Taken by value: appending a reference into the same list would be fragile when the list
      // reallocates. The copy joins the end of the photo list, so it need not appear beside the
      // original.
      const IdSheetPhoto copy = m_context.photos.at(m_lastPage.cells.at(m_selected).photoIndex);
      m_context.photos.append(copy);
      compose();
    }
  });
  connect(update, &QPushButton::clicked, this, [this] {
    if (m_busy) {
      return;
    }
    // The size and margin boxes have no handlers of their own, so edits in them reach the
    // template, and thus the sheet, only here. The template file itself is written by print().
    TThumbTemplate& chosen = chosenTemplate();
    chosen.x = m_left->value();
    chosen.y = m_top->value();
    chosen.w = m_width->value();
    chosen.h = m_height->value();
    chosen.hmargin = m_hgap->value();
    chosen.vmargin = m_vgap->value();
    m_context.save(m_context.settings);
    compose();
  });
  connect(printButton, &QPushButton::clicked, this, &TfrmThumbPrint::print);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(1100, 720);
}

// activated and clicked fire for user actions only, so refilling the paper list or setting a check
// box from code does not come back through these handlers.
void TfrmThumbPrint::wire() {
  connect(m_template, &QComboBox::activated, this, [this](int index) {
    if (m_busy) {
      return;
    }
    m_context.settings.ThumbTemplateIndex = index;
    copyTemplateToEdits();
    m_page = 0;
    compose();
  });
  connect(m_printer, &QComboBox::activated, this, [this] {
    if (m_busy) {
      return;
    }
    m_context.settings.ThumbPrintData.ThumbPrintName = m_printer->currentText();
    // The paper number belonged to the previous printer. -1 makes refreshPaperList() normally fall
    // back to the first paper of the new one.
    m_context.settings.ThumbPrintData.PaperSize = -1;
    refreshPaperList();
    compose();
    m_context.save(m_context.settings);
  });
  connect(m_paper, &QComboBox::activated, this, [this] {
    if (m_busy) {
      return;
    }
    m_context.settings.ThumbPrintData.PaperSize = m_paper->currentData().toInt();
    m_page = 0;
    compose();
    m_context.save(m_context.settings);
  });
  connect(m_qr, &QCheckBox::clicked, this, &TfrmThumbPrint::storeAndRecompose);
  connect(m_autoFill, &QCheckBox::clicked, this, &TfrmThumbPrint::storeAndRecompose);
  connect(m_qrMode, &QButtonGroup::idClicked, this, &TfrmThumbPrint::storeAndRecompose);
  connect(m_qrSize, &QSpinBox::valueChanged, this, &TfrmThumbPrint::storeAndRecompose);
}

void TfrmThumbPrint::storeAndRecompose() {
  if (m_busy) {
    return;
  }
  TClientConfig& s = m_context.settings;
  s.ThumbPrintQrcode = m_qr->isChecked();
  s.ThumbQRCodeSize = m_qrSize->value();
  // checkedId() is -1 when no button is checked; without qMax the cast to quint8 would turn that
  // into 255.
  s.ThumbQrcodePrintMode = static_cast<quint8>(qMax(0, m_qrMode->checkedId()));
  s.ThumbAutoFill = m_autoFill->isChecked();
  m_context.save(s);
  m_page = 0;
  compose();
}

// Returns a reference into the list, so writing through it changes the template that is later
// composed and saved. Don't hold it across a change to the list.
TThumbTemplate& TfrmThumbPrint::chosenTemplate() {
  return m_context.templates[qBound(0, m_context.settings.ThumbTemplateIndex,
                                    static_cast<int>(m_context.templates.size()) - 1)];
}

void TfrmThumbPrint::copyTemplateToEdits() {
  const TThumbTemplate& chosen = chosenTemplate();
  m_left->setValue(chosen.x);
  m_top->setValue(chosen.y);
  m_width->setValue(chosen.w);
  m_height->setValue(chosen.h);
  m_hgap->setValue(chosen.hmargin);
  m_vgap->setValue(chosen.vmargin);
}

void TfrmThumbPrint::refreshPaperList() {
  m_paper->clear();
  if (!m_context.backend) {
    return;
  }
  if (auto papers = GetPaperList(*m_context.backend, m_printer->currentText())) {
    for (const TPaperInfo& paper : *papers) {
      m_paper->addItem(paper.name, static_cast<int>(paper.paperNumber));
    }
  }
  // An unknown paper number selects the first entry. When the list is empty, index 0 selects
  // nothing and currentData() later converts to 0.
  const int chosen = m_paper->findData(m_context.settings.ThumbPrintData.PaperSize);
  m_paper->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

IdSheetRequest TfrmThumbPrint::request(int pageIndex, bool forPrint) const {
  const TClientConfig& s = m_context.settings;
  IdSheetRequest r;
  r.thumbTemplate = m_context.templates.value(s.ThumbTemplateIndex);
  const int dpi = forPrint ? kPrintDpi : kPreviewDpi;
  // The page follows the paper selected in the box, not the stored PaperSize. Without a backend
  // the preview uses 400 x 600 pixels at 100 dpi, a 4 x 6 inch sheet; print() returns before
  // asking for a page in that case.
  const PrinterPage page = m_context.backend
                               ? PageOfForm(*m_context.backend, m_printer->currentText(), m_paper->currentData().toInt(), dpi)
                               : PrinterPage{QSize(400, 600), dpi};
  r.page = page.size;
  r.dpi = page.dpi;
  r.qr = IdQrOptions{s.ThumbPrintQrcode, s.ThumbQRCodeSize, s.ThumbQrcodePrintMode == 1 ? IdQrMode::Below : IdQrMode::Inside};
  r.texts.info = s.Info;
  r.texts.infoFont = s.InfoFont;
  r.texts.infoColor = ColorFromWindowsValue(s.InfoColor);
  r.texts.idFont = s.IDFont;
  r.texts.idColor = ColorFromWindowsValue(s.IDColor);
  r.texts.fontSizeScale = s.FontSizeScale;
  r.texts.textLeftMargins = s.TextLeftMargins;
  r.texts.textBottomMargins = s.TextBottomMargins;
  r.texts.fallbackQrPath = ProgramFolder() + QStringLiteral("qrcode.bmp");
  // Text sizes are meant for print resolution. A preview page at 100 dpi gives 100 / 300, about
  // 0.33; without the cast to double the integer division would give 0.
  r.textScale = forPrint ? 1.0 : double(page.dpi) / kPrintDpi;
  r.photos = m_context.photos;
  r.pageIndex = pageIndex;
  r.autoFill = s.ThumbAutoFill;
  r.forPrint = forPrint;
  return r;
}

// The first page is composed here, not in the constructor, so m_lastPage has no composed page
// until the dialog is shown.
void TfrmThumbPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  compose();
}

void TfrmThumbPrint::compose() {
  m_busy = true;
  const auto done = qScopeGuard([this] { m_busy = false; });
  m_lastPage = ComposeIdSheet(request(m_page, false));
  // A range of 0 to 0 would make QProgressBar show its endless busy animation, so an empty page
  // gets 0 of 1. A page with 4 cells shows 4 of 4.
  m_gauge->setRange(0, qMax(1, static_cast<int>(m_lastPage.cells.size())));
  m_gauge->setValue(static_cast<int>(m_lastPage.cells.size()));
  m_paging.show(m_page, m_lastPage.pageCount);
  m_status->setText(m_lastPage.status);
  m_preview->showPage(m_lastPage.sheet);
  // Runs after showPage so that the frame is placed on the new page. A selection past the last
  // cell is dropped: index 5 on a page of 4 cells becomes -1.
  select(m_selected < m_lastPage.cells.size() ? m_selected : -1);
}

// Takes -1 to clear the selection; any other value must be a valid index into m_lastPage.cells.
void TfrmThumbPrint::select(int cellIndex) {
  m_selected = cellIndex;
  m_copy->setEnabled(cellIndex >= 0);
  if (cellIndex < 0) {
    m_selection->hide();
    return;
  }
  // Growing the rectangle by the border's 3 pixels on each side puts the lime line around the
  // photo instead of over its edge. A 100 x 140 cell gets a 106 x 146 frame.
  m_selection->setGeometry(m_preview->toPanel(m_lastPage.cells.at(cellIndex).rect).adjusted(-3, -3, 3, 3));
  m_selection->show();
  m_selection->raise();
}

bool TfrmThumbPrint::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && !m_busy &&
      (watched == m_preview || watched == m_preview->image())) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QPoint onPanel = mouse->position().toPoint();
    // The mouse position is relative to the watched widget. With the image at (20, 10) in the
    // panel, a press at (5, 5) on it becomes (25, 15).
    if (watched == m_preview->image()) {
      onPanel += m_preview->image()->pos();
    }
    const QPoint onPage = m_preview->toPage(onPanel);
    int hit = -1;
    // The loop runs to the end, so the last cell containing the point wins where cells overlap. A
    // press outside all cells leaves -1 and clears the selection.
    for (int i = 0; i < m_lastPage.cells.size(); ++i) {
      if (m_lastPage.cells.at(i).rect.contains(onPage)) {
        hit = i;
      }
    }
    select(hit);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Needs a backend, which print() has checked. The sheet is composed afresh at print resolution
// into a local page, so the preview and its selection stay as they are.
bool TfrmThumbPrint::printPage(int pageIndex) {
  const QString printer = m_printer->currentText();
  const IdSheetPage page = ComposeIdSheet(request(pageIndex, true));
  if (auto printed = PrintIdSheet(*m_context.backend, printer, page); !printed) {
    m_status->setText(printed.error());
    return false;
  }
  // Reported once per printed sheet, with the first photo of the whole list, not of this page. The
  // callback is optional.
  if (m_context.sheetPrinted && !m_context.photos.isEmpty()) {
    m_context.sheetPrinted(m_context.photos.first().path, chosenTemplate(), printer);
  }
  return true;
}

void TfrmThumbPrint::print() {
  if (m_busy || !m_context.backend) {
    return;
  }
  m_context.save(m_context.settings);
  // Held over the whole run so that no handler changes the photos, template or page between two
  // sheets. The guard releases it on leaving the block.
  m_busy = true;
  {
    const auto done = qScopeGuard([this] { m_busy = false; });
    // With 3 pages, printing all runs 0 to 2, while the current page 1 alone runs 1 to 1. A page
    // count of 0 gives last = -1 and prints nothing.
    const int first = m_all->isChecked() ? 0 : m_page;
    const int last = m_all->isChecked() ? pageCount() - 1 : m_page;
    for (int index = first; index <= last; ++index) {
      // The first failed page ends the run and its error stays in the status label; pages already
      // sent are not taken back.
      if (!printPage(index)) {
        break;
      }
    }
  }
  SaveThumbTemplates(m_context.templatesPath, m_context.templates);
}
