#pragma once

#include <QString>

// The message boxes a window shows the operator. Windows ask through this seam so that
// their rules can be tested with scripted answers.
class IPrompter {
public:
  virtual ~IPrompter() = default;
  virtual void information(const QString& caption, const QString& text) = 0;
  virtual void error(const QString& caption, const QString& text) = 0;
  // True for Yes.
  [[nodiscard]] virtual bool question(const QString& caption, const QString& text) = 0;

protected:
  IPrompter() = default;
  IPrompter(const IPrompter&) = default;
  IPrompter& operator=(const IPrompter&) = default;
};
