/*
 * Creates the main window's popup menus and stores their pointers in the struct. Each menu belongs
 * to the parent widget and each action to its menu, so Qt deletes them all with the window. setup
 * is meant to run once: a second call would build another set under the same parent and overwrite
 * the pointers to the first.
 */
#include "shell/MainMenusUi.h"

#include "shell/MainWindowTexts.h"

#include <QAction>
#include <QMenu>

namespace {

// The object name repeats the member name, which lets findChild and style sheets reach the same
// control.
QMenu* menu(QWidget* parent, const char* name) {
  auto* result = new QMenu(parent);
  result->setObjectName(QString::fromLatin1(name));
  return result;
}

QAction* item(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

} // namespace

void MainMenusUi::setup(QWidget* parent) {
  pmNet = menu(parent, "pmNet");
  mniConnected = item(pmNet, "mniConnected", MainText::kConnected);
  mnioffline = item(pmNet, "mnioffline", MainText::kOffline);
  mniLocal = item(pmNet, "mniLocal", MainText::kLocal);
  // The item exists, so its pointer is valid, but the menu does not display it.
  mniLocal->setVisible(false);

  pmLogin = menu(parent, "pmLogin");
  mniLogin = item(pmLogin, "mniLogin", MainText::kMenuLogin);
  mniRegister = item(pmLogin, "mniRegister", MainText::kMenuRegister);

  pmSystem = menu(parent, "pmSystem");
  mniConfig = item(pmSystem, "mniConfig", MainText::kConfig);
  mniWifi = item(pmSystem, "mniWifi", MainText::kWifi);
  mniReport = item(pmSystem, "mniReport", MainText::kReport);
  mniLog = item(pmSystem, "mniLog", MainText::kLog);
  mniSendOffline = item(pmSystem, "mniSendOffline", MainText::kSendOffline);
  mniPrintSet = item(pmSystem, "mniPrintSet", MainText::kPrintSet);

  pmExitWindows = menu(parent, "pmExitWindows");
  mniClose = item(pmExitWindows, "mniClose", MainText::kClose);
  mniReStart = item(pmExitWindows, "mniReStart", MainText::kRestart);
  mniShuntDown = item(pmExitWindows, "mniShuntDown", MainText::kShutDown);
  // Sets the three leaving commands apart from help and minimise.
  pmExitWindows->addSeparator();
  mniHelp = item(pmExitWindows, "mniHelp", MainText::kHelp);
  mniMin = item(pmExitWindows, "mniMin", MainText::kMinimise);

  // Starts empty, unlike the other menus.
  pmThridProgram = menu(parent, "pmThridProgram");

  pmIcon = menu(parent, "pmIcon");
  mniShow = item(pmIcon, "mniShow", MainText::kShow);
  mniExit = item(pmIcon, "mniExit", MainText::kExitProgram);
}
