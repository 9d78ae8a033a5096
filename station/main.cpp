#include "SingleInstance.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  SingleInstance instance;
  if (!instance.isFirst()) {
    return 0; // a second station ends silently
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("Ortivo"));
  window.showMaximized();
  return QApplication::exec();
}
