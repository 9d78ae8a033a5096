/*
 * Builds a row of labels once and then reaches them by using the StatusPanel value as the array
 * index. The labels are children of the bar, which deletes them.
 */
#include "shell/StationStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

StationStatusBar::StationStatusBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("stsbrInfo"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kStatusPanelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("stsbrPanel%1").arg(i));
    panel->setProperty("role", QStringLiteral("status-panel"));
    // An explicit minimum replaces the label's text-based one, so long text can't force a panel
    // wider.
    panel->setMinimumWidth(1);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(panel);
    m_panels[static_cast<size_t>(i)] = panel;
  }
  layout->addStretch(1);
}

QLabel* StationStatusBar::panelLabel(StatusPanel panel) const {
  return m_panels[static_cast<size_t>(panel)];
}

void StationStatusBar::setPanelText(StatusPanel panel, const QString& text) {
  QLabel* label = panelLabel(panel);
  label->setText(text);
  // The panel's fixed width may cut the text off; the tooltip shows it whole.
  label->setToolTip(text);
}

QString StationStatusBar::panelText(StatusPanel panel) const {
  return panelLabel(panel)->text();
}

void StationStatusBar::spreadEvenly(int totalWidth) {
  // Whole pixels only: 1005 gives 125 per panel, and the remaining 5 go to the stretch at the end.
  const int width = totalWidth / kStatusPanelCount;
  for (QLabel* panel : m_panels) {
    panel->setFixedWidth(width);
  }
}
