#pragma once

#include "shell/StatusTexts.h"

#include <QFrame>

#include <array>

class QLabel;

// The status bar stsbrInfo: eight panels of equal width. UI thread only.
class StationStatusBar final : public QFrame {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(StationStatusBar)

public:
  explicit StationStatusBar(QWidget* parent = nullptr);

  void setPanelText(StatusPanel panel, const QString& text);
  [[nodiscard]] QString panelText(StatusPanel panel) const;
  [[nodiscard]] QLabel* panelLabel(StatusPanel panel) const;
  // Every panel gets totalWidth / 8.
  void spreadEvenly(int totalWidth);

private:
  std::array<QLabel*, kStatusPanelCount> m_panels{};
};
