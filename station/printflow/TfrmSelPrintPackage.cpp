/*
 * Lists the print packages and reports which one was checked. The constructor adds the rows once,
 * in the order of the given list, so a row number is also the index into that list; sorting or
 * filtering the rows would break this. eventFilter() keeps at most one row checked, and confirm()
 * turns that row into m_chosenIndex. The rows are not rebuilt on show, so a check remains if the
 * same dialog is run again.
 */
#include "printflow/TfrmSelPrintPackage.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("打印套餐");
const QString kNameColumn = QStringLiteral("套餐名称");
const QString kCopiesColumn = QStringLiteral("打印份数");
const QString kAmountColumn = QStringLiteral("金额");
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
} // namespace

TfrmSelPrintPackage::TfrmSelPrintPackage(const QList<TPrintPackage>& packages, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmSelPrintPackage"));
  setWindowTitle(kCaption);
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("lvPrintPackage"));
  m_list->setColumnCount(3);
  m_list->setHeaderLabels({kNameColumn, kCopiesColumn, kAmountColumn});
  m_list->setColumnWidth(0, 120);
  m_list->setColumnWidth(1, 80);
  m_list->setColumnWidth(2, 80);
  m_list->setRootIsDecorated(false);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid #d0d0d0; }")); // grid lines
  // Checks change on mouse release only (below), so a click never toggles twice.
  m_list->viewport()->installEventFilter(this);

  for (const TPrintPackage& package : packages) {
    auto* row = new QTreeWidgetItem(m_list, {package.name, QString::number(package.copies),
                                             QString::number(package.amount)});
    // Leaving out Qt::ItemIsUserCheckable keeps the tree from toggling a box itself, which could
    // leave two rows checked.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    row->setCheckState(0, Qt::Unchecked);
    row->setTextAlignment(1, Qt::AlignCenter);
    row->setTextAlignment(2, Qt::AlignCenter);
  }
  m_list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  m_list->headerItem()->setTextAlignment(2, Qt::AlignCenter);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(kOk, QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOk"));
  QPushButton* cancel = buttons->addButton(kCancel, QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(ok, &QPushButton::clicked, this, &TfrmSelPrintPackage::confirm);
  // A cancel does not touch m_chosenIndex: it stays -1, or keeps the index of an earlier OK on the
  // same dialog.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
  resize(320, 240);
}

bool TfrmSelPrintPackage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (QTreeWidgetItem* clicked = m_list->itemAt(mouse->position().toPoint())) {
        // Clears the rows first and then checks the clicked one, so a click on the checked row
        // leaves it checked; no click takes the choice back to none.
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
          m_list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        }
        clicked->setCheckState(0, Qt::Checked);
        m_list->setCurrentItem(clicked);
      }
      return true;
    }
    // Swallowing the press keeps the tree from selecting a row on its own; the current row moves
    // together with the check on release.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      return true; // the release decides
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSelPrintPackage::confirm() {
  // Reset first, so that an OK without a check does not return the index of an earlier one.
  m_chosenIndex = -1;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked) {
      m_chosenIndex = i;
      break;
    }
  }
  // OK is accepted without a checked row too, so the caller has to test for -1 before using the
  // index.
  accept();
}
