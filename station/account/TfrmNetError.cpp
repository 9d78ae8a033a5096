/*
 * Asks a yes-or-no question that answers itself with Cancel when nobody reacts. ask() builds the
 * dialog on the stack and runs it modally; showing it starts the timer, and each tick rewrites the
 * number on the Cancel button until zero rejects the dialog. The constructor and destructor keep a
 * shared count of live dialogs, which ask() checks first.
 */
#include "account/TfrmNetError.h"

#include "account/AccountTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Counts constructed dialogs, shown or not, so isOpen() is already true before exec().
int openCount = 0; // UI thread only
} // namespace

TfrmNetError::TfrmNetError(QWidget* parent, int tickMs) : QDialog(parent) {
  ++openCount;
  setObjectName(QStringLiteral("TfrmNetError"));
  setWindowTitle(AccountText::kNetErrorCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* text = new QLabel(AccountText::kNetErrorText, this);
  m_btnOk = new QPushButton(QStringLiteral("确定"), this);
  m_btnOk->setObjectName(QStringLiteral("btnOK"));
  m_btnCancel = new QPushButton(AccountText::kCancelCountdown.arg(kCountdown), this);
  m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
  m_tmrAutoClose = new QTimer(this);
  m_tmrAutoClose->setObjectName(QStringLiteral("tmrAutoClose"));
  m_tmrAutoClose->setInterval(tickMs);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_btnOk);
  buttons->addWidget(m_btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(18);
  layout->addWidget(text);
  layout->addLayout(buttons);

  connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_tmrAutoClose, &QTimer::timeout, this, &TfrmNetError::tick);
}

TfrmNetError::~TfrmNetError() { --openCount; }

bool TfrmNetError::isOpen() { return openCount > 0; }

bool TfrmNetError::ask(QWidget* parent, int tickMs) {
  // exec() runs a nested event loop, so a second caller can get here while the first prompt is up.
  if (isOpen()) {
    return false;
  }
  TfrmNetError prompt(parent, tickMs);
  return prompt.exec() == QDialog::Accepted;
}

void TfrmNetError::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first tick comes one interval later: it shows 9, and the tenth shows 0 and rejects.
  m_counter = kCountdown;
  m_tmrAutoClose->start();
}

void TfrmNetError::tick() {
  --m_counter;
  m_btnCancel->setText(AccountText::kCancelCountdown.arg(m_counter));
  if (m_counter <= 0) {
    m_tmrAutoClose->stop();
    reject();
  }
}
