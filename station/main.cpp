#include "CoreRuntime.h"
#include "SingleInstance.h"
#include "TerminationSignal.h"
#include "shell/QtTranslations.h"
#include "shell/StationSkin.h"
#include "shell/TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  // Before anything touches the display: a second station ends silently.
  SingleInstance instance;
  if (!instance.isFirst()) {
    return 0;
  }
  QApplication app(argc, argv);
  InstallQtTranslations(app);
  // The window may hide in the notification area while a dialog closes; only the window's
  // own close ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  CoreStartup(QCoreApplication::applicationDirPath());
  // SIGTERM (the updater, a system shutdown) ends the run without the operator's exit check:
  // quit() would first close the window, whose close asks for the password and waits for an
  // answer nobody gives at an unattended station. The end sequence below still saves
  // everything and stops the workers.
  TerminationSignal termination;
  QObject::connect(&termination, &TerminationSignal::requested, &app, [] { QCoreApplication::exit(0); });
  StationSkin::apply(app);

  int result = 0;
  {
    TfrmMain window;
    QObject::connect(&window, &TfrmMain::closed, &app, &QCoreApplication::quit);
    window.FormCreate();
    window.showOnPrimaryScreen();
    result = QApplication::exec();
    window.FormDestroy();
  }
  CoreShutdown();
  return result;
}
