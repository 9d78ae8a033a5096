/*
 * Shows the extra-cost catalogue as checkable rows and turns the checked ones into the choice.
 * fill() rebuilds the rows from m_catalogue and checks those named in m_choice; it runs on
 * construction, in setChoice() and at each show, so checks that were not confirmed are gone the
 * next time. eventFilter() toggles the rows, and confirm() reads them back into m_choice, which a
 * cancel leaves alone.
 */
#include "printflow/TfrmSelExtraCost.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kCaption = QStringLiteral("额外收费项");
const QString kNameColumn = QStringLiteral("名称");
const QString kPriceColumn = QStringLiteral("单价");
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
} // namespace

TfrmSelExtraCost::TfrmSelExtraCost(TExtaCostArray catalogue, QWidget* parent)
    : QDialog(parent), m_catalogue(std::move(catalogue)) {
  setObjectName(QStringLiteral("TfrmSelExtraCost"));
  setWindowTitle(kCaption);
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("lvExtraCost"));
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({kNameColumn, kPriceColumn});
  m_list->setColumnWidth(0, 240);
  m_list->setColumnWidth(1, 100);
  m_list->setRootIsDecorated(false);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid #d0d0d0; }")); // grid lines
  // Checks change on mouse release only (below), so a click never toggles twice.
  m_list->viewport()->installEventFilter(this);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(kOk, QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOk"));
  QPushButton* cancel = buttons->addButton(kCancel, QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(ok, &QPushButton::clicked, this, &TfrmSelExtraCost::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
  resize(380, 300);
  fill();
}

// 12.5 gives "12.5" and 3.0 gives "3". confirm() parses this text again, so a form with fewer
// digits would change the price handed to the caller.
QString TfrmSelExtraCost::priceText(double price) {
  return QString::number(price, 'g', QLocale::FloatingPointShortest);
}

void TfrmSelExtraCost::setChoice(const TExtaCostArray& choice) {
  m_choice = choice;
  fill();
}

void TfrmSelExtraCost::showEvent(QShowEvent* event) {
  fill();
  QDialog::showEvent(event);
}

void TfrmSelExtraCost::fill() {
  // The count belongs to the last confirm(); refilling the rows sets it back to 0 even though
  // m_choice may hold items.
  m_itemCount = 0;
  m_list->clear();
  for (const ExtraCostItem& entry : std::as_const(m_catalogue)) {
    auto* row = new QTreeWidgetItem(m_list, {entry.name, priceText(entry.price)});
    // Without Qt::ItemIsUserCheckable the tree does not toggle the box by itself, which leaves
    // eventFilter() as the one place that does.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Two catalogue entries with the same name are both checked when that name is chosen.
    const bool chosen = std::any_of(m_choice.cbegin(), m_choice.cend(),
                                    [&entry](const ExtraCostItem& item) { return item.name == entry.name; });
    row->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
  }
}

bool TfrmSelExtraCost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The event comes from the viewport, so its position is already in the coordinates itemAt()
      // expects. A release anywhere on a row toggles it; one on empty space finds no row and
      // changes nothing.
      if (QTreeWidgetItem* row = m_list->itemAt(mouse->position().toPoint())) {
        row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        m_list->setCurrentItem(row);
      }
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      return true; // a double click is two releases already
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSelExtraCost::confirm() {
  // The choice is rebuilt from the rows alone, so a preset item that is not in the catalogue drops
  // out here.
  m_choice.clear();
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = m_list->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) {
      continue;
    }
    bool ok = false;
    const double price = row->text(1).toDouble(&ok);
    // A count the preset choice carried is replaced by 1.
    m_choice.append({row->text(0), ok ? price : 0.0, 1});
  }
  m_itemCount = static_cast<int>(m_choice.size());
  accept();
}
