// The colour page: the colour schemes, their levels per channel with a histogram, hue,
// saturation, brightness, contrast and gamma, previewed through the code that prints.
// Changes act on the scheme in memory at once; "保存方案" writes ColorTemplate.xml.
#include "PanelContext.h"

#include "ColorAdjustment.h"
#include "ColorTemplateList.h"
#include "LevelsHistogram.h"
#include "OperationLog.h"
#include "RgbHistogram.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace {

// Serves both as the bound for scaling the sample and as the side of the preview labels, so a
// scaled picture fits its label.
constexpr int kPreviewSize = 240;

// A gradient with colour patches, for stations without a photo yet.
QImage builtInSample() {
  // This gives 240 by 180, which already fits the preview square, so the later scaling leaves the
  // size as it is.
  QImage image(kPreviewSize, kPreviewSize * 3 / 4, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, image.height());
  sky.setColorAt(0, QColor(70, 130, 200));
  sky.setColorAt(1, QColor(230, 200, 150));
  painter.fillRect(image.rect(), sky);
  painter.setBrush(QColor(60, 140, 60));
  painter.setPen(Qt::NoPen);
  // The centre lies on the bottom edge, at (80, 180) with radii 120 and 60, so only the upper half
  // shows, like a hill.
  painter.drawEllipse(QPoint(image.width() / 3, image.height()), image.width() / 2, image.height() / 3);
  painter.setBrush(QColor(200, 60, 50));
  painter.drawRect(image.width() * 2 / 3, image.height() / 2, 40, 40);
  return image;
}

// Maps a row of the channel box to its levels; 0 and any unlisted index, including -1 for no
// selection, give the combined RGB levels. The result refers into t, so writing through it changes
// t only, and t must outlive it.
ColorLevels& channel(TColorTemplate& t, int index) {
  switch (index) {
  case 1: return t.RedLevels;
  case 2: return t.GreenLevels;
  case 3: return t.BlueLevels;
  default: return t.RGBLevels;
  }
}

// Counts the pixels at each value 0 to 255 of one channel. Index 0 is left to the shared RGB
// helper because it is no single channel.
std::array<qint64, 256> channelBins(const QImage& image, int index) {
  if (index == 0) {
    return ComputeRgbHistogram(image).bins;
  }
  std::array<qint64, 256> bins{};
  // The cast to QRgb below is valid only for 32-bit pixels, whatever format the caller passed.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      const int value = index == 1 ? qRed(line[x]) : index == 2 ? qGreen(line[x]) : qBlue(line[x]);
      ++bins[size_t(value)];
    }
  }
  return bins;
}

// The schemes live in the shared ColorTemplates() list, and the page keeps only the selected row.
// toControls copies the selected scheme into the controls, fromControls writes the controls back
// into the list, and both end by redrawing the preview. m_loading stops the first from setting off
// the second.
class ColorPage final : public QWidget {
public:
  ColorPage(PanelContext& context) : m_prompter(context.prompter) {
    setObjectName(QStringLiteral("pnlColor"));
    // The photo source may be unset or may return a null image; both cases fall back to the
    // built-in picture.
    QImage sample = context.services.samplePhoto ? context.services.samplePhoto() : QImage();
    // Previews start from this reduced copy, so the cost of a redraw does not grow with the size
    // of the photo.
    m_source = (sample.isNull() ? builtInSample() : sample)
                   .scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
    // The picture must be ready before build shows it, and the controls must exist before
    // refillSchemes fills them.
    build();
    refillSchemes(0);
  }

private:
  QSpinBox* spin(const char* name, int minimum, int maximum) {
    auto* box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    // Connected after the range is set: a minimum of 2 moves a new box from 0 to 2, and that
    // signal would run fromControls while later controls are still null.
    connect(box, &QSpinBox::valueChanged, this, [this] { fromControls(); });
    return box;
  }

  // Couples a slider and a spin box in both directions. The exchange ends by itself because
  // setting an unchanged value emits no signal. Only the spin box reports to fromControls, so both
  // must have the same range.
  QSlider* slider(const char* name, int minimum, int maximum, QSpinBox* edit) {
    auto* bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(minimum, maximum);
    connect(bar, &QSlider::valueChanged, edit, &QSpinBox::setValue);
    connect(edit, &QSpinBox::valueChanged, bar, &QSlider::setValue);
    return bar;
  }

  void build() {
    m_schemes = new QListWidget(this);
    m_schemes->setObjectName(QStringLiteral("lvColorTemplate"));
    m_schemes->setFixedWidth(150);
    auto button = [this](const char* name, const QString& caption) {
      auto* b = new QPushButton(caption, this);
      b->setObjectName(QLatin1String(name));
      return b;
    };
    QPushButton* add = button("btnAddColor", QStringLiteral("新增方案"));
    QPushButton* save = button("btnSaveColor", QStringLiteral("保存方案"));
    QPushButton* remove = button("btnDelColor", QStringLiteral("删除方案"));
    QPushButton* reset = button("btnResetColor", QStringLiteral("复原"));
    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("cbbChannel"));
    m_channel->addItems({QStringLiteral("RGB"), QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("蓝")});
    // The outer limits keep a gap of at least 2 between shadow and highlight: 253 against 255, and
    // 0 against 2. fromControls narrows them further to suit the current values.
    m_shadow = spin("edtShadow", 0, 253);
    m_midtones = new QDoubleSpinBox(this);
    m_midtones->setObjectName(QStringLiteral("edtMidtones"));
    m_midtones->setRange(0.01, 9.99);
    m_midtones->setDecimals(2);
    m_midtones->setSingleStep(0.01);
    connect(m_midtones, &QDoubleSpinBox::valueChanged, this, [this] { fromControls(); });
    m_highlight = spin("edtHighlight", 2, 255);
    m_outShadow = spin("edtOutShadow", 0, 255);
    m_outHighlight = spin("edtOutHighlight", 0, 255);
    m_histogram = new LevelsHistogram(this);
    m_hue = spin("edtHue", -180, 180);
    m_saturation = spin("edtSaturation", -100, 100);
    m_bright = spin("edtBright", -100, 100);
    m_contrast = spin("edtContrast", -100, 100);
    m_gamma = new QDoubleSpinBox(this);
    m_gamma->setObjectName(QStringLiteral("edtGamma"));
    m_gamma->setRange(1.0, 3.0);
    m_gamma->setDecimals(2);
    m_gammaBar = new QSlider(Qt::Horizontal, this);
    m_gammaBar->setObjectName(QStringLiteral("trkGamma"));
    m_gammaBar->setRange(100, 300);
    // The slider counts hundredths, so position 150 is a gamma of 1.50.
    connect(m_gammaBar, &QSlider::valueChanged, this, [this](int v) { m_gamma->setValue(v / 100.0); });
    connect(m_gamma, &QDoubleSpinBox::valueChanged, this, [this](double v) {
      // Rounding matters: 1.15 * 100 comes out just below 115 in floating point, and truncation
      // would set the slider to 114, which would push the box back to 1.14.
      m_gammaBar->setValue(int(std::lround(v * 100)));
      fromControls();
    });
    m_before = new QLabel(this);
    m_before->setObjectName(QStringLiteral("imgSource"));
    m_after = new QLabel(this);
    m_after->setObjectName(QStringLiteral("imgDest"));
    for (QLabel* label : {m_before, m_after}) {
      label->setFixedSize(kPreviewSize, kPreviewSize);
      label->setAlignment(Qt::AlignCenter);
      label->setStyleSheet(QStringLiteral("border: 1px solid #a0a0a0;"));
    }
    m_before->setPixmap(QPixmap::fromImage(m_source));

    auto* left = new QVBoxLayout;
    left->addWidget(m_schemes, 1);
    for (QPushButton* b : {add, save, remove, reset}) {
      left->addWidget(b);
    }
    auto* levels = new QGridLayout;
    int r = 0;
    levels->addWidget(new QLabel(QStringLiteral("通道："), this), r, 0);
    levels->addWidget(m_channel, r++, 1);
    levels->addWidget(m_histogram, r++, 0, 1, 4);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("输入暗调："), m_shadow},   {QStringLiteral("中间调："), m_midtones},
        {QStringLiteral("输入高光："), m_highlight}, {QStringLiteral("输出暗调："), m_outShadow},
        {QStringLiteral("输出高光："), m_outHighlight}};
    // Places two label and field pairs on a line: i = 3 goes to the second line, columns 2 and 3,
    // and i = 4 starts the third. Five pairs thus use three lines, which the increment after the
    // loop skips.
    for (int i = 0; i < 5; ++i) {
      levels->addWidget(new QLabel(rows[i].first, this), r + i / 2, (i % 2) * 2);
      levels->addWidget(rows[i].second, r + i / 2, (i % 2) * 2 + 1);
    }
    r += 3;
    const std::tuple<QString, const char*, QSpinBox*> bars[] = {
        {QStringLiteral("色相："), "trkHue", m_hue},          {QStringLiteral("饱和度："), "trkSaturation", m_saturation},
        {QStringLiteral("亮度："), "trkBright", m_bright},    {QStringLiteral("对比度："), "trkContrast", m_contrast}};
    for (const auto& [caption, name, edit] : bars) {
      levels->addWidget(new QLabel(caption, this), r, 0);
      levels->addWidget(slider(name, edit->minimum(), edit->maximum(), edit), r, 1, 1, 2);
      levels->addWidget(edit, r++, 3);
    }
    levels->addWidget(new QLabel(QStringLiteral("伽马："), this), r, 0);
    levels->addWidget(m_gammaBar, r, 1, 1, 2);
    levels->addWidget(m_gamma, r++, 3);
    auto* images = new QVBoxLayout;
    images->addWidget(new QLabel(QStringLiteral("调整前"), this));
    images->addWidget(m_before);
    images->addWidget(new QLabel(QStringLiteral("调整后"), this));
    images->addWidget(m_after);
    images->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(levels, 1);
    layout->addLayout(images);

    // The list and the channel box are connected last, when all the controls toControls touches
    // exist.
    connect(m_schemes, &QListWidget::currentRowChanged, this, [this] { toControls(); });
    connect(m_channel, &QComboBox::currentIndexChanged, this, [this] { toControls(); });
    connect(m_histogram, &LevelsHistogram::levelsChanged, this, [this](const ColorLevels& l) {
      // Blocking the five boxes makes a change in the histogram arrive as one edit. Otherwise the
      // first setValue would run fromControls with the new shadow and four old values, and store
      // that mixture.
      const QSignalBlocker b1(m_shadow), b2(m_midtones), b3(m_highlight), b4(m_outShadow), b5(m_outHighlight);
      m_shadow->setValue(l.Shadow);
      m_midtones->setValue(l.Midtones);
      m_highlight->setValue(l.Highlight);
      m_outShadow->setValue(l.OutShadow);
      m_outHighlight->setValue(l.OutHighlight);
      fromControls();
    });
    connect(add, &QPushButton::clicked, this, [this] {
      const auto name = m_prompter.askText(QStringLiteral("新增色彩方案"), QStringLiteral("请输入名称"));
      if (!name || name->isEmpty()) {
        return;
      }
      TColorTemplate fresh;
      fresh.name = *name;
      // The new scheme is added in memory only; no save is made here.
      ColorTemplates().append(fresh);
      AddLog(QStringLiteral("新增色彩方案：") + *name, kLogSucceeded, 1);
      refillSchemes(ColorTemplates().count() - 1);
    });
    connect(save, &QPushButton::clicked, this, [this] {
      // Edits already reached the list through fromControls, so nothing is collected from the
      // controls here. The selected scheme only supplies the name for the log.
      if (const auto t = current()) {
        (void)SaveColorTemplates();
        AddLog(QStringLiteral("修改色彩方案：") + t->name, kLogSucceeded, 1);
      }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
      const int row = m_schemes->currentRow();
      // The last remaining scheme cannot be deleted, and row -1 means that nothing is selected.
      if (ColorTemplates().count() <= 1 || row < 0) {
        return;
      }
      // The name is read first, because after the removal this row belongs to another scheme or to
      // none. Unlike adding, deleting saves at once.
      const QString name = ColorTemplates().at(row)->name;
      ColorTemplates().remove(row);
      (void)SaveColorTemplates();
      AddLog(QStringLiteral("删除模板：") + name, kLogSucceeded, 1);
      refillSchemes(0);
    });
    connect(reset, &QPushButton::clicked, this, [this] {
      if (auto t = current()) {
        ResetColorTemplate(*t);
        // The reset worked on a copy, so it must be put back before toControls reads the list
        // again.
        ColorTemplates().replace(m_schemes->currentRow(), *t);
        toControls();
      }
    });
  }

  // Returns a copy, so a change to it is lost unless it is passed to ColorTemplates().replace.
  // Callers treat an empty result as no scheme selected.
  [[nodiscard]] std::optional<TColorTemplate> current() const { return ColorTemplates().at(m_schemes->currentRow()); }

  // Rebuilds the list with its signals blocked, since clearing and adding would otherwise reload
  // the controls along the way, then reloads them once. The row is capped at the last entry; an
  // empty list gives -1, no selection.
  void refillSchemes(int select) {
    const QSignalBlocker blocker(m_schemes);
    m_schemes->clear();
    for (const TColorTemplate& t : ColorTemplates().templates()) {
      m_schemes->addItem(t.name);
    }
    m_schemes->setCurrentRow(std::min(select, m_schemes->count() - 1));
    toControls();
  }

  void toControls() {
    // Each setValue below can run fromControls. Without this flag the first would write the values
    // still showing from the previous scheme into the new one.
    m_loading = true;
    const auto t = current();
    for (QWidget* w : findChildren<QWidget*>()) {
      // The list, the buttons and the pictures stay enabled, so a scheme can still be added when
      // there is none.
      if (w != m_schemes && qobject_cast<QPushButton*>(w) == nullptr && w != m_before && w != m_after) {
        w->setEnabled(t.has_value());
      }
    }
    {
      // Without a scheme the disabled controls show the defaults, not leftovers.
      TColorTemplate copy = t.value_or(TColorTemplate{});
      const auto* shown = &copy;
      const ColorLevels& l = channel(copy, m_channel->currentIndex());
      // The limits left by the last edit must be widened first. With an old highlight of 100 the
      // shadow is capped at 98, and a new shadow of 150 would be cut to 98.
      m_shadow->setMaximum(253);
      m_highlight->setMinimum(2);
      m_shadow->setValue(l.Shadow);
      // The box starts at 0.01 and would show a zero as that; zero is shown as 1.00 instead.
      m_midtones->setValue(l.Midtones == 0.0f ? 1.0 : l.Midtones);
      m_highlight->setValue(l.Highlight);
      m_outShadow->setValue(l.OutShadow);
      m_outHighlight->setValue(l.OutHighlight);
      m_hue->setValue(shown->Hue);
      m_saturation->setValue(shown->Saturat);
      m_bright->setValue(shown->Bright);
      m_contrast->setValue(shown->Contrast);
      m_gamma->setValue(shown->Gamma == 0.0f ? 1.0 : shown->Gamma);
      m_histogram->setLevels(l);
    }
    // The bars come from the unadjusted picture, so they change with the channel and not with the
    // levels.
    m_histogram->setHistogram(channelBins(m_source, m_channel->currentIndex()));
    m_loading = false;
    redraw();
  }

  // Runs on each user edit and rewrites the selected scheme from all the controls. Signals during
  // a load, or without a scheme, are ignored.
  void fromControls() {
    auto t = current();
    if (m_loading || !t) {
      return;
    }
    // Each limit follows the other value: a highlight of 100 caps the shadow at 98, and a shadow
    // of 40 keeps the highlight at 42 or more.
    m_shadow->setMaximum(m_highlight->value() - 2);
    m_highlight->setMinimum(m_shadow->value() + 2);
    // Only the chosen channel is overwritten; the other three keep the levels copied from the
    // list.
    ColorLevels& l = channel(*t, m_channel->currentIndex());
    l = {m_shadow->value(), float(m_midtones->value()), m_highlight->value(), m_outShadow->value(), m_outHighlight->value()};
    t->Hue = m_hue->value();
    t->Saturat = m_saturation->value();
    t->Bright = m_bright->value();
    t->Contrast = m_contrast->value();
    t->Gamma = float(m_gamma->value());
    ColorTemplates().replace(m_schemes->currentRow(), *t);
    m_histogram->setLevels(l);
    redraw();
  }

  void redraw() {
    // Starting from the untouched source keeps adjustments from piling up from one redraw to the
    // next. Without a scheme both pictures look the same.
    QImage after = m_source.copy();
    if (auto t = current()) {
      ApplyColorTemplate(after, *t);
    }
    m_after->setPixmap(QPixmap::fromImage(after));
  }

  AdminPrompter m_prompter;
  QImage m_source;
  // True only while toControls fills the controls.
  bool m_loading = false;
  QListWidget* m_schemes = nullptr;
  QComboBox* m_channel = nullptr;
  QSpinBox* m_shadow = nullptr;
  QDoubleSpinBox* m_midtones = nullptr;
  QSpinBox* m_highlight = nullptr;
  QSpinBox* m_outShadow = nullptr;
  QSpinBox* m_outHighlight = nullptr;
  LevelsHistogram* m_histogram = nullptr;
  QSpinBox* m_hue = nullptr;
  QSpinBox* m_saturation = nullptr;
  QSpinBox* m_bright = nullptr;
  QSpinBox* m_contrast = nullptr;
  QDoubleSpinBox* m_gamma = nullptr;
  QSlider* m_gammaBar = nullptr;
  QLabel* m_before = nullptr;
  QLabel* m_after = nullptr;
};

} // namespace

QWidget* BuildColorPanel(PanelContext& context) { return new ColorPage(context); }
