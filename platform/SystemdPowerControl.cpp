/*
 * Runs the systemd command for the mode and waits for it to finish; only exit code 0 counts as
 * success.
 */
#include "SystemdPowerControl.h"

#include <QProcess>
#include <QStringList>

bool SystemdPowerControl::shutdown(Mode mode) {
  switch (mode) {
  case Mode::Shutdown:
    return QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("poweroff"), QStringLiteral("-i")}) == 0;
  case Mode::Reboot:
    return QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("reboot"), QStringLiteral("-i")}) == 0;
  case Mode::LogOff: {
    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    // loginctl needs a session to name, so without the variable log-off fails before running
    // anything.
    if (session.isEmpty()) {
      return false;
    }
    return QProcess::execute(QStringLiteral("loginctl"), {QStringLiteral("terminate-session"), session}) == 0;
  }
  }
  return false;
}
