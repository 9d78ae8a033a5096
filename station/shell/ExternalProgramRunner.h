#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Runs an external program on a list of photo files and waits for it to end while the
// window keeps handling events. The paths go to the program as separate arguments (no
// shell, so spaces, quotes and other characters in names arrive unchanged).
// UI thread only.
class ExternalProgramRunner final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ExternalProgramRunner)

public:
  explicit ExternalProgramRunner(QObject* parent = nullptr) : QObject(parent) {}

  // The program's exit code; nullopt with errorText() set when it could not be started or
  // crashed.
  std::optional<int> run(const QString& program, const QStringList& arguments);
  [[nodiscard]] const QString& errorText() const { return m_errorText; }
  [[nodiscard]] bool isRunning() const { return m_running; }
  // Whether the last run got as far as starting the program (it may have changed files).
  [[nodiscard]] bool started() const { return m_started; }

private:
  QString m_errorText;
  bool m_running = false;
  bool m_started = false;
};
