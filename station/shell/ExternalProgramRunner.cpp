#include "shell/ExternalProgramRunner.h"

#include <QEventLoop>
#include <QProcess>

std::optional<int> ExternalProgramRunner::run(const QString& program, const QStringList& arguments) {
  m_errorText.clear();
  m_started = false;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::ForwardedChannels);

  QEventLoop loop;
  bool failedToStart = false;
  connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });
  m_running = true;
  process.start();
  // The window stays usable while the program runs; the caller keeps a second start out.
  if (!failedToStart) {
    loop.exec();
  }
  m_running = false;
  m_started = !failedToStart;
  if (failedToStart || process.exitStatus() == QProcess::CrashExit) {
    m_errorText = process.errorString();
    return std::nullopt;
  }
  if (process.state() != QProcess::NotRunning) {
    // The event loop was ended from outside because the station is closing; the program
    // ends with it rather than being left without its caller.
    m_errorText = process.errorString();
    process.kill();
    process.waitForFinished(1000);
    return std::nullopt;
  }
  return process.exitCode();
}
