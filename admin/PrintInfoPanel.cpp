// pnlPrintInfo: what is printed on a photo (number, date, text, QR code), its fonts, colours,
// sizes and margins, the print mode and the automatic printing after import.
#include "PanelContext.h"

#include "NameTables.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Colours are stored as 0x00BBGGRR.
QColor fromStored(quint32 value) { return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)); }
// Inverse of fromStored: red goes to the low byte, green to the second, blue to the third. Red
// 255, green 128, blue 0 becomes 0x000080FF. Alpha is not kept.
quint32 toStored(const QColor& colour) { return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16; }

// Makes a button that shows a colour and opens the colour chooser. The current value lives in the
// button's "colour" property, which loading and choosing set and saving reads, so a chosen colour
// reaches the configuration only when the binder saves.
QPushButton* colourButton(PanelContext& context, QWidget* parent, const char* name, quint32 TClientConfig::*field) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setFixedSize(60, 24);
  // The one place that changes the colour. It sets the property and the background together, so
  // what is shown cannot differ from what will be saved.
  auto paint = [button](quint32 value) {
    button->setProperty("colour", value);
    button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(fromStored(value).name()));
  };
  context.binder.add([paint, field](const TClientConfig& c) { paint(c.*field); },
                     [button, field](TClientConfig& c) { c.*field = button->property("colour").toUInt(); });
  const AdminPrompter prompter = context.prompter;
  QObject::connect(button, &QPushButton::clicked, button, [button, prompter, paint] {
    // The chooser starts from the colour shown now. If nothing is chosen the optional is empty and
    // the button stays unchanged.
    if (const auto chosen = prompter.chooseColor(fromStored(button->property("colour").toUInt()))) {
      paint(toStored(*chosen));
    }
  });
  return button;
}

// Offers the font families of this machine and binds the selection by name, not by index, because
// the list differs from one machine to another.
QComboBox* fontBox(PanelContext& context, QWidget* parent, const char* name, QString TClientConfig::*field) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(QFontDatabase::families());
  box->setMaximumWidth(200);
  context.binder.add(
      [box, field](const TClientConfig& c) {
        // Adding the missing name first makes sure the lookup below finds an index; without it the
        // box would show nothing and saving would write an empty font name. Loading again finds
        // the added name, so it is not added twice.
        if (box->findText(c.*field) < 0) {
          box->addItem(c.*field);  // a font of another machine stays selectable
        }
        box->setCurrentIndex(box->findText(c.*field));
      },
      [box, field](TClientConfig& c) { c.*field = box->currentText(); });
  return box;
}

// Makes a slider from 10 to 400 percent whose value is repeated as text in a label owned by the
// caller. The label follows the slider while it is dragged; the configuration changes only on
// saving.
QSlider* percentSlider(PanelContext& context, QWidget* parent, const char* name, QLabel* label, int TClientConfig::*field) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QLatin1String(name));
  slider->setRange(10, 400);
  QObject::connect(slider, &QSlider::valueChanged, label,
                   [label](int value) { label->setText(QString::asprintf("%d%%", value)); });
  context.binder.add([slider, label, field](const TClientConfig& c) {
        slider->setValue(c.*field);
        // Set directly as well, because valueChanged is not emitted when the loaded value equals
        // the current one. The slider starts at its minimum of 10, so a stored 10 would otherwise
        // leave the label blank.
        label->setText(QString::asprintf("%d%%", c.*field));
      },
      [slider, field](TClientConfig& c) { c.*field = slider->value(); });
  return slider;
}

} // namespace

QWidget* BuildPrintInfoPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlPrintInfo"));
  ConfigBinder& b = context.binder;

  auto* text = new QGroupBox(QStringLiteral("照片信息"), panel);
  // Both labels are created before the sliders because percentSlider connects to them; they enter
  // the grid later, beside their sliders.
  auto* fontLabel = new QLabel(text);
  fontLabel->setObjectName(QStringLiteral("lblFontSize"));
  auto* qrLabel = new QLabel(text);
  qrLabel->setObjectName(QStringLiteral("lblQrcodeSize"));
  auto* grid = new QGridLayout(text);
  // The row counter goes up on the last control of each row, so every r++ below ends a row and the
  // order of these lines matters.
  int r = 0;
  grid->addWidget(new QLabel(QStringLiteral("编号颜色："), text), r, 0);
  grid->addWidget(colourButton(context, text, "pnlIdColor", &TClientConfig::IDColor), r, 1);
  grid->addWidget(new QLabel(QStringLiteral("编号字体："), text), r, 2);
  grid->addWidget(fontBox(context, text, "cbbIdFont", &TClientConfig::IDFont), r++, 3);
  grid->addWidget(new QLabel(QStringLiteral("日期颜色："), text), r, 0);
  grid->addWidget(colourButton(context, text, "pnlInfoColor", &TClientConfig::InfoColor), r, 1);
  grid->addWidget(new QLabel(QStringLiteral("日期字体："), text), r, 2);
  grid->addWidget(fontBox(context, text, "cbbInfoFont", &TClientConfig::InfoFont), r++, 3);
  grid->addWidget(new QLabel(QStringLiteral("字体缩放："), text), r, 0);
  grid->addWidget(percentSlider(context, text, "strckbrFontSize", fontLabel, &TClientConfig::FontSizeScale), r, 1, 1, 2);
  grid->addWidget(fontLabel, r++, 3);
  grid->addWidget(new QLabel(QStringLiteral("二维码缩放："), text), r, 0);
  grid->addWidget(percentSlider(context, text, "strckbrqrodesize", qrLabel, &TClientConfig::QrcodeScale), r, 1, 1, 2);
  grid->addWidget(qrLabel, r++, 3);
  grid->addWidget(new QLabel(QStringLiteral("左右边距:"), text), r, 0);
  // The margins may be negative, down to -100, and reach up to 3000.
  grid->addWidget(b.spin(text, "edtTextLeft", -100, 3000, [](auto& c) -> auto& { return c.TextLeftMargins; }), r, 1);
  grid->addWidget(new QLabel(QStringLiteral("底边距:"), text), r, 2);
  grid->addWidget(b.spin(text, "edtTextBottom", -100, 3000, [](auto& c) -> auto& { return c.TextBottomMargins; }), r++, 3);
  grid->addWidget(new QLabel(QStringLiteral("文字信息"), text), r, 0);
  grid->addWidget(b.edit(text, "edtinfo", [](auto& c) -> auto& { return c.Info; }), r++, 1, 1, 3);
  grid->addWidget(b.check(text, "chkPrintPhotoId", QStringLiteral("打印照片编号"), [](auto& c) -> auto& { return c.PrintPhotoID; }), r, 0, 1, 2);
  grid->addWidget(b.check(text, "chkPrintFolderId", QStringLiteral("打印文件夹编号"), [](auto& c) -> auto& { return c.PrintFolderId; }), r++, 2, 1, 2);
  grid->addWidget(b.check(text, "chkPrintInfo", QStringLiteral("打印日期和文字"), [](auto& c) -> auto& { return c.PrintInfo; }), r++, 0, 1, 2);

  QGroupBox* mode = b.radios(panel, "grpPrintMode", QStringLiteral("照片打印模式"),
                             {QStringLiteral("自动适应纸张大小"), QStringLiteral("满幅打印")},
                             [](auto& c) -> auto& { return c.PrintMode; });

  auto* autoGroup = new QGroupBox(QStringLiteral("自动打印设置"), panel);
  auto* autoReceipt = b.check(autoGroup, "chkAutoPrintDownloadReceipt", QStringLiteral("自动打印照片下载单"),
                              [](auto& c) -> auto& { return c.AutoPrintDownloadReceipt; });
  auto* autoPhoto = b.check(autoGroup, "chkAutoPrintPhoto", QStringLiteral("自动打印照片"), [](auto& c) -> auto& { return c.AutoPrintPhoto; });
  // Automatic printing offers just the first five paper sizes. As they are taken from the front,
  // an index in this box means the same size as in the full table.
  QStringList sizes(PaperSizeNames.begin(), PaperSizeNames.begin() + 5);
  auto* paper = b.indexCombo(autoGroup, "cbbAutoPrintPaper", sizes, [](auto& c) -> auto& { return c.AutoPrintPaper; });
  auto* copies = b.spin(autoGroup, "edtAutoPrintCopies", 1, 10, [](auto& c) -> auto& { return c.AutoPrintCopies; });
  auto* autoLayout = new QGridLayout(autoGroup);
  autoLayout->addWidget(autoReceipt, 0, 0, 1, 2);
  autoLayout->addWidget(autoPhoto, 1, 0, 1, 2);
  autoLayout->addWidget(new QLabel(QStringLiteral("打印尺寸："), autoGroup), 2, 0);
  autoLayout->addWidget(paper, 2, 1);
  autoLayout->addWidget(new QLabel(QStringLiteral("打印份数："), autoGroup), 3, 0);
  autoLayout->addWidget(copies, 3, 1);
  // chkAutoPrintPhoto also disables "仅打印照片下载单" on the receipt panel; that panel
  // applies the pair's rule (it owns both boxes' effects on each other).
  auto rule = [autoPhoto, paper, copies] {
    // Paper size and copies matter only when photos print automatically. Disabling the boxes
    // leaves their values alone, so they are still there when the option is ticked again.
    paper->setEnabled(autoPhoto->isChecked());
    copies->setEnabled(autoPhoto->isChecked());
  };
  QObject::connect(autoPhoto, &QCheckBox::toggled, panel, rule);
  // Sets the initial state, because loading a box with the state it already has emits no toggled
  // signal.
  context.afterLoad(rule);

  auto* layout = new QGridLayout(panel);
  // The photo group spans two rows on the left, with the print mode and the automatic printing
  // stacked to its right.
  layout->addWidget(text, 0, 0, 2, 1);
  layout->addWidget(mode, 0, 1);
  layout->addWidget(autoGroup, 1, 1);
  layout->setRowStretch(2, 1);
  return panel;
}
