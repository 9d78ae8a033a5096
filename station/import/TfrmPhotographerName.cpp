/*
 * Shows two lists of names with check boxes and keeps at most one row ticked in each. Clicks and
 * check changes both lead to tickOnly, and the getters read the answer straight from the rows, so
 * there is no second copy of the choice. The OK button saves what is ticked, then checks that
 * nothing is still owed, and only then sets m_closing. Until that flag is set, reject() and
 * closeEvent() refuse to close the dialog.
 */
#include "import/TfrmPhotographerName.h"

#include "ClientConfig.h"
#include "ConfigNames.h"
#include "ConfigStore.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("摄影师名称");
const QString kPhotographerColumn = QStringLiteral("摄影师名称");
const QString kOperatorColumn = QStringLiteral("打印员名称");
const QString kOk = QStringLiteral("确定");
const QString kHint = QStringLiteral("提示");
const QString kChoosePhotographer = QStringLiteral("请选择摄影师");
const QString kChooseOperator = QStringLiteral("请选择打印员");

QTreeWidget* makeList(const QString& objectName, const QString& column, QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(objectName);
  list->setHeaderLabels({column});
  list->setRootIsDecorated(false);
  list->header()->setStretchLastSection(true);
  return list;
}

} // namespace

TfrmPhotographerName::TfrmPhotographerName(const QString& photographers, const QString& operators, Notify notify,
                                           QWidget* parent)
    : QDialog(parent), m_notify(std::move(notify)) {
  setObjectName(QStringLiteral("TfrmPhotographerName"));
  setWindowTitle(kCaption);
  // CustomizeWindowHint turns off the default title bar buttons, so only the caption is left.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(232, 310);
  // The fallback captures this, which is fine because the dialog itself owns the function.
  if (!m_notify) {
    m_notify = [this](const QString& caption, const QString& text) { QMessageBox::information(this, caption, text); };
  }

  m_photographers = makeList(QStringLiteral("lvPhotographerName"), kPhotographerColumn, this);
  m_operators = makeList(QStringLiteral("lvPrinter"), kOperatorColumn, this);
  m_ok = new QPushButton(kOk, this);
  m_ok->setObjectName(QStringLiteral("btnOk"));
  // Keeps Enter from pressing the button by way of the dialog's default button handling.
  m_ok->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_photographers);
  layout->addWidget(m_operators);
  layout->addWidget(m_ok, 0, Qt::AlignHCenter);

  // The lists are filled before the signals are connected, so setting the first check states does
  // not run tickOnly.
  fill(m_photographers, splitNames(photographers));
  fill(m_operators, splitNames(operators));
  for (QTreeWidget* list : {m_photographers, m_operators}) {
    // A click anywhere on a row ticks it, not just one on its check box. Clicking a ticked box
    // therefore ends with the box ticked again.
    connect(list, &QTreeWidget::itemClicked, this, [this, list](QTreeWidgetItem* item) { tickOnly(list, item); });
    connect(list, &QTreeWidget::itemChanged, this, [this, list](QTreeWidgetItem* item) {
      // Covers ticks made without a click, such as with the space bar. Unticking is let through,
      // so a list can return to having no choice.
      if (item->checkState(0) == Qt::Checked) {
        tickOnly(list, item);
      }
    });
  }
  connect(m_ok, &QPushButton::clicked, this, &TfrmPhotographerName::onOk);
}

QStringList TfrmPhotographerName::splitNames(const QString& names) { return SplitConfigNames(names); }

void TfrmPhotographerName::fill(QTreeWidget* list, const QStringList& names) {
  for (const QString& name : names) {
    auto* item = new QTreeWidgetItem(list, {name});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
}

void TfrmPhotographerName::tickOnly(QTreeWidget* list, QTreeWidgetItem* item) {
  // Without the blocker each setCheckState would emit itemChanged and come back in here. The view
  // still repaints, because it listens to its model, whose signals are not blocked.
  const QSignalBlocker blocker(list);
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    row->setCheckState(0, row == item ? Qt::Checked : Qt::Unchecked);
  }
}

// Returns an empty string when no row is ticked, which is also the result for an empty list; onOk
// tells the two apart by the row count.
QString TfrmPhotographerName::firstTicked(const QTreeWidget* list) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->checkState(0) == Qt::Checked) {
      return list->topLevelItem(i)->text(0);
    }
  }
  return {};
}

QString TfrmPhotographerName::photographer() const { return firstTicked(m_photographers); }
QString TfrmPhotographerName::printOperator() const { return firstTicked(m_operators); }

void TfrmPhotographerName::onOk() {
  const QString chosenPhotographer = photographer();
  const QString chosenOperator = printOperator();
  // A ticked name is stored before the completeness checks below. With a photographer ticked and
  // the operator still missing, the photographer becomes the default although the dialog stays
  // open. An empty choice leaves the earlier default alone.
  if (!chosenPhotographer.isEmpty()) {
    EditClientConfig([&](TClientConfig& config) { config.DefaultPhotographer = chosenPhotographer; });
    SaveConfig();
  }
  if (!chosenOperator.isEmpty()) {
    EditClientConfig([&](TClientConfig& config) { config.DefaultPrinterNamer = chosenOperator; });
    SaveConfig();
  }
  // Only a list with rows can demand a choice: 3 rows and no tick give the message, 0 rows pass.
  if (chosenPhotographer.isEmpty() && m_photographers->topLevelItemCount() > 0) {
    m_notify(kHint, kChoosePhotographer);
    return;
  }
  if (chosenOperator.isEmpty() && m_operators->topLevelItemCount() > 0) {
    m_notify(kHint, kChooseOperator);
    return;
  }
  // Must come before accept(), so that the guards in reject() and closeEvent() no longer hold the
  // dialog back.
  m_closing = true;
  accept();
}

// QDialog sends Escape here, so returning without calling the base class swallows the key.
void TfrmPhotographerName::reject() {
  if (m_closing) {
    QDialog::reject();
  }
}

void TfrmPhotographerName::closeEvent(QCloseEvent* event) {
  if (!m_closing) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
