/*
 * Builds a fixed question with OK and Cancel, and does no registering itself: the answer is the
 * dialog's result, Accepted for OK and Rejected for Cancel, on which the caller acts.
 */
#include "shell/TfrmHint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmHint::TfrmHint(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmHint"));
  setWindowTitle(QStringLiteral("注册提醒"));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
  auto* text = new QLabel(QStringLiteral("软件未注册，无法上传下载照片，现在注册？"), this);
  text->setObjectName(QStringLiteral("lblHint"));
  text->setWordWrap(true);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  // Enter answers OK. Escape and the window's close button end in reject(), the same result as
  // Cancel, so a caller need only test for Accepted.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* message = new QHBoxLayout;
  message->setSpacing(14);
  message->addWidget(icon, 0, Qt::AlignTop);
  // The stretch of 1 gives the text all the spare width, while the icon keeps its own size at the
  // top.
  message->addWidget(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 22, 24, 16);
  layout->setSpacing(20);
  layout->addLayout(message);
  layout->addLayout(buttons);
  setMinimumWidth(380);
}
