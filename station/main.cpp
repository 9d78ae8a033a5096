#include "ProgramFolder.h"
#include "ProgramFolderPath.h"
#include "SingleInstance.h"
#include "StationSkin.h"
#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  // Before anything touches the display: a second station ends silently.
  SingleInstance instance;
  if (!instance.isFirst()) {
    return 0;
  }
  QApplication app(argc, argv);
  // The window may hide in the notification area while a dialog closes; only the window's
  // own close ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  SetProgramFolder(resolveProgramFolder(QCoreApplication::applicationDirPath()));
  StationSkin::apply(app);

  TfrmMain window;
  QObject::connect(&window, &TfrmMain::closed, &app, &QCoreApplication::quit);
  window.FormCreate();
  window.showOnPrimaryScreen();
  const int result = QApplication::exec();
  window.FormDestroy();
  return result;
}
