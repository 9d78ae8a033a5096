/*
 * Builds a search window in code and turns a confirmed photo number into a signal. The ids of the
 * radio buttons are the mode values, so the saved setting, the checked button and the signal's
 * argument share one numbering. Choosing a mode writes the configuration at once, while confirming
 * does not itself close the window.
 */
#include "pages/TfrmIdSearch.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "pages/PageTexts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmIdSearch::TfrmIdSearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmIdSearch"));
  setWindowTitle(PageText::kSearchCaption);
  // Closing deletes the dialog, so it has to be created with new and not on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);

  auto* group = new QGroupBox(PageText::kSearchMode, this);
  group->setObjectName(QStringLiteral("grpSearch"));
  m_modes = new QButtonGroup(this);
  auto* source = new QRadioButton(PageText::kSearchSource, group);
  source->setObjectName(QStringLiteral("rbSearchSource"));
  auto* stored = new QRadioButton(PageText::kSearchStored, group);
  stored->setObjectName(QStringLiteral("rbSearchStored"));
  // The ids 0 and 1 are what chooseMode() stores; a saved value other than 1 checks the source
  // button.
  m_modes->addButton(source, 0);
  m_modes->addButton(stored, 1);
  (ClientConfig().SearchMode == 1 ? stored : source)->setChecked(true);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(source);
  groupLayout->addWidget(stored);
  // idClicked comes from clicks and not from setChecked(), so restoring the saved mode does not
  // write the configuration again.
  connect(m_modes, &QButtonGroup::idClicked, this, &TfrmIdSearch::chooseMode);

  auto* label = new QLabel(PageText::kPhotoNumber, this);
  m_edtID = new QLineEdit(this);
  m_edtID->setObjectName(QStringLiteral("edtID"));
  label->setBuddy(m_edtID);
  connect(m_edtID, &QLineEdit::returnPressed, this, &TfrmIdSearch::confirm);

  auto* ok = new QPushButton(PageText::kOk, this);
  ok->setObjectName(QStringLiteral("btnOk"));
  // Push buttons in a dialog are auto-default, so Enter in the number field would press one as
  // well; with that off, returnPressed alone runs confirm().
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(PageText::kCancel, this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &TfrmIdSearch::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);

  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(label);
  numberRow->addWidget(m_edtID, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(numberRow);
  layout->addLayout(buttons);
}

// checkedId() is -1 when no button is checked, which counts as mode 0.
int TfrmIdSearch::mode() const { return qMax(0, m_modes->checkedId()); }

void TfrmIdSearch::chooseMode(int mode) {
  EditClientConfig([mode](TClientConfig& config) { config.SearchMode = static_cast<quint8>(mode); });
  SaveConfig();
}

void TfrmIdSearch::confirm() {
  const QString text = m_edtID->text().trimmed();
  // A number of blanks only sends no signal and puts the cursor back in the field.
  if (text.isEmpty()) {
    m_edtID->setFocus();
    return;
  }
  Q_EMIT searchRequested(text, mode());
}
