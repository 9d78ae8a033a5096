/*
 * Edits the printer keywords and the switch that turns their use on. The keywords are split into
 * one-column rows, and adding, changing and removing all work on the rows of the list widget. Only
 * onSave joins them again and writes both values to the configuration, so cancelling drops every
 * change.
 */
#include "TfrmPrintDefine.h"

#include "ClientConfig.h"
#include "ConfigNames.h"
#include "ConfigStore.h"
#include "EditableList.h"
#include "OneLineEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPrintDefine::TfrmPrintDefine(const AdminPrompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter) {
  setObjectName(QStringLiteral("TfrmPrintDefine"));
  setWindowTitle(QStringLiteral("打印机型号设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(375, 446);

  m_enabled = new QCheckBox(QStringLiteral("启用打印机品牌限制"), this);
  m_enabled->setObjectName(QStringLiteral("chkEnablePrintDefine"));
  m_enabled->setChecked(ClientConfig().PrintDefine.EnabledDefine);
  m_keywords = new EditableList({QStringLiteral("lvPrintlist"), QStringLiteral("btnAdd"), QStringLiteral("btnDel")},
                                {QStringLiteral("打印机关键字")}, this);
  QList<QStringList> rows;
  for (const QString& keyword : SplitConfigNames(ClientConfig().PrintDefine.PrintKeyWord)) {
    rows.append({keyword});
  }
  m_keywords->setRows(rows);
  // -1 stands for a new keyword; any other number is the row to change.
  m_keywords->onAdd = [this] { editKeyword(-1); };
  m_keywords->onEdit = [this](int row) { editKeyword(row); };
  m_keywords->onRemove = [this](int row) {
    // rows() is worked on as a local list, so the change shows only after setRows.
    QList<QStringList> all = m_keywords->rows();
    all.removeAt(row);
    m_keywords->setRows(all);
  };

  auto* save = new QPushButton(QStringLiteral("确定"), this);
  save->setObjectName(QStringLiteral("btnSave"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_enabled);
  layout->addWidget(new QLabel(QStringLiteral("仅显示以下打印机："), this));
  layout->addWidget(m_keywords);
  layout->addLayout(buttons);

  connect(save, &QPushButton::clicked, this, &TfrmPrintDefine::onSave);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Serves both adding and changing. A new entry starts empty, an existing one with its present
// text, and leaving the editor without accepting keeps the list as it was.
void TfrmPrintDefine::editKeyword(int row) {
  QList<QStringList> all = m_keywords->rows();
  OneLineEdit editor(OneLineEdit::TfrmPrintCompanyEdit(), row < 0 ? QString() : all.value(row).value(0),
                     m_prompter.message, this);
  if (m_prompter.exec(editor) != QDialog::Accepted) {
    return;
  }
  if (row < 0) {
    all.append({editor.text()});
  } else {
    all[row] = {editor.text()};
  }
  m_keywords->setRows(all);
}

void TfrmPrintDefine::onSave() {
  QStringList keywords;
  for (const QStringList& row : m_keywords->rows()) {
    // value(0) yields an empty text for a row without columns, where indexing would assert.
    keywords.append(row.value(0));
  }
  const bool enabled = m_enabled->isChecked();
  EditClientConfig([&](TClientConfig& config) {
    // Rows "A" and "B" are stored as "A,B", the form the constructor splits again; an empty list
    // is stored as an empty text.
    config.PrintDefine.PrintKeyWord = keywords.join(u',');
    config.PrintDefine.EnabledDefine = enabled;
  });
  (void)SaveConfig();
  accept();
}
