/*
 * Steps are kept sorted as they are added, so running and describing them are plain walks from
 * front to back.
 */
#include "shell/ShellSequence.h"

#include <algorithm>

void ShellSequence::add(int step, const QString& name, std::function<void()> action) {
  // upper_bound lands behind equal numbers: with 1, 7 and 9 held, another 7 goes in just before 9.
  const auto after = std::upper_bound(m_steps.begin(), m_steps.end(), step,
                                      [](int number, const Step& existing) { return number < existing.number; });
  m_steps.insert(after, Step{step, name, std::move(action)});
}

void ShellSequence::run() const {
  for (const Step& step : m_steps) {
    if (step.action) {
      step.action();
    }
  }
}

QStringList ShellSequence::describe() const {
  QStringList lines;
  for (const Step& step : m_steps) {
    lines.append(QStringLiteral("%1 %2").arg(step.number).arg(step.name));
  }
  return lines;
}
