#pragma once

#include "shell/IPrompter.h"

#include <QList>
#include <QString>

// Answers the window's message boxes from a script and records what was shown.
class ScriptedPrompter final : public IPrompter {
public:
  struct Shown {
    QString kind; // "information", "error" or "question"
    QString caption;
    QString text;
  };

  QList<bool> answers; // consumed by question(), front first; No when empty
  QList<Shown> shown;

  void information(const QString& caption, const QString& text) override {
    shown.append({QStringLiteral("information"), caption, text});
  }
  void error(const QString& caption, const QString& text) override {
    shown.append({QStringLiteral("error"), caption, text});
  }
  bool question(const QString& caption, const QString& text) override {
    shown.append({QStringLiteral("question"), caption, text});
    return answers.isEmpty() ? false : answers.takeFirst();
  }
};
