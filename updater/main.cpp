#include "ConfigStore.h"
#include "CoreRuntime.h"
#include "OperationLog.h"
#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  // The station passes the archive's name; the updater takes it from config.dat instead.
  QApplication app(argc, argv);
  SetConfigFlavour(ConfigFlavour::Updater);
  CoreStartup(QCoreApplication::applicationDirPath());
  // Today's entries of the station come first: the updater's save rewrites the day's file.
  LoadLog();
  int result = 0;
  {
    Velmark::TfrmMain window;
    window.show();
    result = QApplication::exec();
  }
  CoreShutdown();
  return result;
}
