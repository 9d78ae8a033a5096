/*
 * Works out which printers a paper size may be bound to and lets the user tick them. The shared
 * binding table is read once when the dialog is built and written once in onOk, each time under
 * PrinterBindingsLock(). In between, the ticks live only in the list widget, so "取消" leaves the
 * table as it was.
 */
#include "TfrmPrinterList.h"

#include "NameTables.h"
#include "PrinterBindings.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QStringList BindingCandidates(const PrinterBackend& printers, const TPrintDefine& define) {
  const QStringList installed = printers.printerNames();
  if (!define.EnabledDefine) {
    return installed;
  }
  QStringList candidates;
  // Empty parts are dropped, so "ab,,cd" searches for "ab" and "cd". Spaces are kept as part of a
  // keyword. With the filter on and no keyword at all, the result is empty.
  for (const QString& keyword : define.PrintKeyWord.split(u',', Qt::SkipEmptyParts)) {
    for (const QString& printer : installed) {
      if (printers.driverName(printer).contains(keyword, Qt::CaseInsensitive)) {
        candidates.append(printer);
      }
    }
  }
  return candidates;
}

TfrmPrinterList::TfrmPrinterList(const QStringList& candidates, int paperIndex, QWidget* parent)
    : QDialog(parent), m_paperIndex(paperIndex) {
  setObjectName(QStringLiteral("TfrmPrinterList"));
  // The paper index is used directly to pick the name, so the caller must pass a valid index into
  // PaperSizeNames.
  setWindowTitle(QStringLiteral("打印机列表") + QStringLiteral(" - ") + PaperSizeNames[size_t(paperIndex)]);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  resize(360, 320);

  QStringList bound;
  {
    // The names are copied out so that the lock is released before the widgets are built. Several
    // entries may share the paper size; a printer in one of them is enough for a tick.
    QMutexLocker locker(&PrinterBindingsLock());
    for (const TPrinterBinding& entry : PrinterBindings()) {
      if (entry.PaperIndex == paperIndex) {
        bound += entry.Printers;
      }
    }
  }
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lvPrinter"));
  for (const QString& printer : candidates) {
    auto* item = new QListWidgetItem(printer, m_list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(bound.contains(printer) ? Qt::Checked : Qt::Unchecked);
  }
  // A click anywhere on the row toggles it, not only on the box.
  connect(m_list, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TfrmPrinterList::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrinterList::onOk() {
  QStringList ticked;
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->checkState() == Qt::Checked) {
      ticked.append(m_list->item(i)->text());
    }
  }
  {
    QMutexLocker locker(&PrinterBindingsLock());
    for (TPrinterBinding& entry : PrinterBindings()) {
      if (entry.PaperIndex == m_paperIndex) {
        // Each entry of this size gets the same list. A bound printer that was not among the
        // candidates has no row and drops out here: bound A and B with only B offered leaves B.
        // NextPrinter restarts at 0 along with the new list.
        entry.Printers = ticked;
        entry.NextPrinter = 0;
      }
    }
  }
  accept();
}
