#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// An ordered start or end sequence of the main window (create, first show, activation,
// destroy). Each subsystem adds its own steps under the step number it has in the sequence;
// run() calls them in number order, steps with the same number in the order they were added.
// UI thread only.
class ShellSequence final {
public:
  void add(int step, const QString& name, std::function<void()> action);
  void run() const;
  // "12 registration reminder" per step, in run order (for tests and diagnostics).
  [[nodiscard]] QStringList describe() const;
  [[nodiscard]] bool isEmpty() const { return m_steps.isEmpty(); }

private:
  struct Step {
    int number = 0;
    QString name;
    std::function<void()> action;
  };
  QList<Step> m_steps;
};
