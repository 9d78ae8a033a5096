/*
 * Builds the paging row shared by two dialogs and works out where a step leads. The row only
 * reports clicks; the dialog keeps the page number and calls show() after a change.
 */
#include "idphoto/PageStepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PageStepper PageStepper::build(QWidget* parent, std::function<void(int delta)> step) {
  PageStepper stepper;
  stepper.row = new QHBoxLayout;
  auto* prev = new QPushButton(QStringLiteral("上一页"), parent);
  prev->setObjectName(QStringLiteral("btnprev"));
  stepper.label = new QLabel(parent);
  stepper.label->setObjectName(QStringLiteral("lblPage"));
  stepper.label->setMinimumWidth(60);
  stepper.label->setAlignment(Qt::AlignCenter);
  auto* next = new QPushButton(QStringLiteral("下一页"), parent);
  next->setObjectName(QStringLiteral("btnnext"));
  stepper.row->addWidget(prev);
  stepper.row->addWidget(stepper.label);
  stepper.row->addWidget(next);
  // With the parent as context, the connections end with the dialog, whose state the callback may
  // use.
  QObject::connect(prev, &QPushButton::clicked, parent, [step] { step(-1); });
  QObject::connect(next, &QPushButton::clicked, parent, [step] { step(1); });
  return stepper;
}

void PageStepper::show(int page, int pageCount) const {
  // Page 0 of 3 reads "1 / 3".
  label->setText(QStringLiteral("%1 / %2").arg(pageCount == 0 ? 0 : page + 1).arg(pageCount));
}

int SteppedPage(int page, int pageCount, int delta) {
  // With 3 pages, a step of +1 from page 1 gives 2, but from page 2 gives -1.
  const int to = page + delta;
  return pageCount >= 2 && to >= 0 && to < pageCount ? to : -1;
}
