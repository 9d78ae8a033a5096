#pragma once

#include "shell/IPrompter.h"

#include <QPointer>

class QWidget;

// Modal message boxes over a parent window, with Chinese Yes/No buttons. UI thread only.
class MessageBoxPrompter final : public IPrompter {
public:
  explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}

  void information(const QString& caption, const QString& text) override;
  void error(const QString& caption, const QString& text) override;
  [[nodiscard]] bool question(const QString& caption, const QString& text) override;

private:
  QPointer<QWidget> m_parent;
};
