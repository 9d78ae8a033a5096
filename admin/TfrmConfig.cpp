/*
 * Assembles the settings panels into a two-level stack and moves values between them and the
 * client configuration. The builders register their controls with one shared binder; the
 * constructor loads it from a snapshot, and onSave stores through it. Choosing a title runs
 * openItem, which rebuilds the frame buttons and hands over to showPanel, and showPanel can in
 * turn switch the title. Key combinations lead through the secondary password to functions without
 * a button.
 */
#include "TfrmConfig.h"

#include "ClientConfig.h"
#include "ConfigChangeLog.h"
#include "ConfigStore.h"
#include "OperationLog.h"
#include "PasswordRules.h"
#include "TfrmChildPwd.h"
#include "TfrmPrintDefine.h"
#include "TfrmResetPWd.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Shift+Alt+F3: the one-switch dialog "缩略图打印设置", saved at once.
void editOnlyOneThumb(const AdminPrompter& prompter, QWidget* parent) {
  // The dialog lives on the stack and runs through the prompter. Nothing is written unless it is
  // accepted.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("TfrmThumbPrintSet"));
  dialog.setWindowTitle(QStringLiteral("缩略图打印设置"));
  auto* box = new QCheckBox(QStringLiteral("单张照片只允许打印一张缩略图"), &dialog);
  box->setObjectName(QStringLiteral("chkOnlyOneThumb"));
  box->setChecked(ClientConfig().OnlyOneThumb);
  auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
  ok->setObjectName(QStringLiteral("btnOk"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  if (prompter.exec(dialog) == QDialog::Accepted) {
    const bool only = box->isChecked();
    EditClientConfig([only](TClientConfig& config) { config.OnlyOneThumb = only; });
    (void)SaveConfig();
  }
}

} // namespace

TfrmConfig::TfrmConfig(const AdminPrompter& prompter, SettingsServices services, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmConfig"));
  setWindowTitle(QStringLiteral("系统设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(1024, 640);
  // The context refers to m_binder itself, so whatever the builders register there is what load()
  // and store() run later.
  m_context = std::make_unique<PanelContext>(
      PanelContext{m_binder, AdminPrompter::withDefaults(prompter, this), std::move(services), this, {}, {}});
  PanelContext& context = *m_context;

  // The position in this list is also the title row and the page index, and the three must stay in
  // step. Each item needs at least one panel, because openItem opens the first. Panel object names
  // must be unique, as showPanel takes the first match.
  m_items = {
      {QStringLiteral("系统设置"),
       {{QStringLiteral("系统参数"), BuildSystemPanel(context)},
        {QStringLiteral("价格设置"), BuildPricePanel(context)},
        {QStringLiteral("监控设置"), BuildMonitorPanel(context)}}},
      {QStringLiteral("打印设置"),
       {{QStringLiteral("打印信息"), BuildPrintInfoPanel(context)},
        {QStringLiteral("打印机绑定"), BuildPrintBindPanel(context)}}},
      {QStringLiteral("POS小票机设置"),
       {{QStringLiteral("小票机"), BuildPosPrintPanel(context)},
        {QStringLiteral("广告信息"), BuildPosAdInfoPanel(context)}}},
      {QStringLiteral("书签\\证件照设置"),
       {{QStringLiteral("书签"), BuildBookmarkPanel(context)}, {QStringLiteral("证件照"), BuildCardPanel(context)}}},
      {QStringLiteral("色彩调整"), {{QStringLiteral("色彩方案"), BuildColorPanel(context)}}},
      {QStringLiteral("其它设置"),
       {{QStringLiteral("其它设置"), BuildOtherPanel(context)}, {QStringLiteral("报废上传"), BuildScrapPanel(context)}}},
  };

  m_titles = new QListWidget(this);
  m_titles->setObjectName(QStringLiteral("lvTitle"));
  m_titles->setFixedWidth(185);
  m_pages = new QStackedWidget(this);
  for (const Item& item : m_items) {
    auto* titleRow = new QListWidgetItem(item.caption, m_titles);
    titleRow->setSizeHint(QSize(185, 35));
    auto* page = new QStackedWidget(m_pages);
    for (const auto& [caption, panel] : item.panels) {
      page->addWidget(panel);
    }
    m_pages->addWidget(page);
  }
  m_frame = new QWidget(this);
  m_frame->setObjectName(QStringLiteral("frmButtons"));
  m_frameLayout = new QVBoxLayout(m_frame);
  m_frameLayout->setContentsMargins(12, 4, 12, 4);

  auto* password = new QPushButton(QStringLiteral("修改密码"), this);
  password->setObjectName(QStringLiteral("btnPassword"));
  auto* save = new QPushButton(QStringLiteral("确定"), this);
  save->setObjectName(QStringLiteral("btnSave"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
  // panels' edits would press one of them.
  for (QPushButton* button : {password, save, cancel}) {
    button->setAutoDefault(false);
  }

  auto* left = new QVBoxLayout;
  left->addWidget(m_titles, 0);
  left->addWidget(m_frame, 0);
  left->addStretch();
  // Six rows of 35 pixels, 210 in all, plus the frame above and below. With the scroll bars off, a
  // seventh title would be cut off, so this number has to follow m_items and the row size hint.
  m_titles->setFixedHeight(35 * 6 + 2 * m_titles->frameWidth());
  m_titles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_titles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(password);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* right = new QVBoxLayout;
  right->addWidget(m_pages, 1);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  connect(m_titles, &QListWidget::currentRowChanged, this, &TfrmConfig::openItem);
  connect(save, &QPushButton::clicked, this, &TfrmConfig::onSave);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(password, &QPushButton::clicked, this, &TfrmConfig::onPassword);

  // Has to come after all builders have run, as load only reaches controls already registered.
  m_binder.load(ClientConfigSnapshot());
  // Opens the first title through currentRowChanged, which is why the signals are connected before
  // this.
  m_titles->setCurrentRow(0);
}

TfrmConfig::~TfrmConfig() = default;

void TfrmConfig::openItem(int item) {
  if (item < 0 || item >= m_items.size()) {
    return;
  }
  if (m_titles->currentRow() != item) {
    m_titles->setCurrentRow(item);  // comes back here through currentRowChanged
    return;
  }
  // takeAt hands over only the layout item, and deleting that does not delete its button, so both
  // are deleted. A frame button names a panel of the title on show, so its click does not come
  // back here to delete the button itself.
  while (QLayoutItem* old = m_frameLayout->takeAt(0)) {
    delete old->widget();
    delete old;
  }
  for (const auto& [caption, panel] : m_items[item].panels) {
    auto* button = new QPushButton(caption, m_frame);
    button->setObjectName(QStringLiteral("btnFrame_") + panel->objectName());
    button->setAutoDefault(false);
    m_frameLayout->addWidget(button);
    // A layout shows a widget added to a visible parent only when the event loop comes
    // round again; the frame is shown with the title it belongs to.
    button->show();
    connect(button, &QPushButton::clicked, this, [this, name = panel->objectName()] { showPanel(name); });
  }
  // Set before showPanel, which then finds the page already current and leaves the title alone.
  m_pages->setCurrentIndex(item);
  showPanel(m_items[item].panels.first().second->objectName());
}

void TfrmConfig::showPanel(const QString& panelName) {
  // Searches all titles for the name; an unknown name changes nothing.
  for (int i = 0; i < m_items.size(); ++i) {
    for (const auto& [caption, panel] : m_items[i].panels) {
      if (panel->objectName() == panelName) {
        if (m_pages->currentIndex() != i) {
          // This runs openItem, which shows the first panel of that title. The lines below then
          // bring up the requested one, so asking for the second panel of title 1 from title 0
          // passes briefly through the first.
          m_titles->setCurrentRow(i);
        }
        // The cast holds because the constructor adds nothing but QStackedWidgets to m_pages, in
        // the order of m_items.
        auto* page = static_cast<QStackedWidget*>(m_pages->widget(i));
        page->setCurrentWidget(panel);
        return;
      }
    }
  }
}

void TfrmConfig::onSave() {
  const TClientConfig before = ClientConfigSnapshot();
  // Starting from a copy of before keeps the fields without a control equal on both sides, so only
  // changes made through the binder are logged. Settings that acted at once are already in before.
  TClientConfig after = before;
  m_binder.store(after);
  for (const QString& line : ConfigChangeEntries(before, after)) {
    AddLog(line, QString(), 1);
  }
  // Only the fields the controls own are copied: a worker may have changed others meanwhile.
  EditClientConfig([this](TClientConfig& config) { m_binder.store(config); });
  (void)SaveConfig();
  accept();
}

void TfrmConfig::onPassword() {
  const AdminPrompter& prompter = m_context->prompter;
  TfrmResetPWd dialog(prompter.message, this);
  if (prompter.exec(dialog) != QDialog::Accepted) {
    return;
  }
  // The password dialog only collects the group and the new password; storing them happens here
  // and can fail.
  if (!StorePasswordChange(dialog.group(), dialog.newPassword())) {
    prompter.message(QStringLiteral("提示"), PasswordNotStoredText());
  }
}

bool TfrmConfig::askSecondaryPassword() {
  TfrmChildPwd prompt(m_context->prompter.message, this);
  return m_context->prompter.exec(prompt) == QDialog::Accepted;
}

void TfrmConfig::keyPressEvent(QKeyEvent* event) {
  // Control is in the mask so that Ctrl+Shift+Alt+F1 does not match, while other flags such as the
  // keypad's are ignored.
  const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  if (modifiers == (Qt::ShiftModifier | Qt::AltModifier) && event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F3) {
    hiddenFunction(event->key());
    return;
  }
  // Other keys go on to QDialog, which handles Escape and Enter.
  QDialog::keyPressEvent(event);
}

void TfrmConfig::hiddenFunction(int key) {
  // Asked again for each use; an earlier correct entry is not remembered.
  if (!askSecondaryPassword()) {
    return;
  }
  if (key == Qt::Key_F1) {
    for (const QPointer<QWidget>& group : m_context->lockedGroups) {
      // The QPointer turns null if its group has been destroyed.
      if (group) {
        group->setEnabled(true);
      }
    }
  } else if (key == Qt::Key_F2) {
    TfrmPrintDefine dialog(m_context->prompter, this);
    (void)m_context->prompter.exec(dialog);
  } else {
    editOnlyOneThumb(m_context->prompter, this);
  }
}
