/*
 * Turns start at login on or off by writing or removing one desktop entry file. The file itself is
 * the only record of the setting, so repeated calls simply replace or remove it.
 */
#include "XdgAutostart.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <utility>

XdgAutostart::XdgAutostart(QString autostartFolder) : m_folder(std::move(autostartFolder)) {
  if (m_folder.isEmpty()) {
    m_folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
  }
}

QString XdgAutostart::entryPath() const { return m_folder + QStringLiteral("/Ortivo.desktop"); }

namespace {
// Exec= takes arguments separated by spaces; a path with spaces or quotes is quoted
// as freedesktop.org's desktop entry format prescribes.
QString quoteExec(const QString& path) {
  QString escaped = path;
  // Backslashes are doubled first; done later, this would also double the ones added before
  // quotes, backticks and dollar signs.
  escaped.replace(u'\\', QLatin1String("\\\\"))
      .replace(u'"', QLatin1String("\\\""))
      .replace(u'`', QLatin1String("\\`"))
      .replace(u'$', QLatin1String("\\$"));
  return u'"' + escaped + u'"';
}
} // namespace

void XdgAutostart::setAutoRun(const QString& entryName, const QString& programPath, bool on) {
  if (!on) {
    QFile::remove(entryPath());
    return;
  }
  QDir().mkpath(m_folder);
  // The two-argument arg() fills both places in one pass, so a %2 inside entryName stays as text
  // instead of being replaced by the program path.
  const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Ortivo\nComment=%1\nExec=%2\n"
                                       "X-GNOME-Autostart-enabled=true\n")
                            .arg(entryName, quoteExec(programPath));
  (void)AtomicFile::write(entryPath(), entry.toUtf8());
}
