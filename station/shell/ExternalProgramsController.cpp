/*
 * Fills a menu from the program catalogue and runs the chosen entry on the selected photos. Menu
 * items carry only a position, so runProgram fetches the catalogue again and checks the position
 * before use. The run blocks its caller but keeps handling events, so the button is disabled and a
 * second start refused meanwhile.
 */
#include "shell/ExternalProgramsController.h"

#include "shell/ExternalProgramRunner.h"
#include "shell/IPrompter.h"
#include "shell/MainWindowTexts.h"
#include "PhotoList.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

ExternalProgramsController::ExternalProgramsController(QPushButton* button, QMenu* menu, IPrompter& prompter,
                                                       const Hooks& hooks, QObject* parent)
    : QObject(parent), m_button(button), m_menu(menu), m_prompter(prompter), m_hooks(hooks),
      m_runner(new ExternalProgramRunner(this)) {
  m_menu->setToolTipsVisible(true);
}

ExternalProgramsController::~ExternalProgramsController() = default;

void ExternalProgramsController::rebuildMenu() {
  m_menu->clear();
  const QList<TThridProgram> programs = m_hooks.programs ? m_hooks.programs() : QList<TThridProgram>{};
  for (int i = 0; i < programs.size(); ++i) {
    QAction* item = m_menu->addAction(programs[i].name);
    item->setToolTip(programs[i].path);
    connect(item, &QAction::triggered, this, [this, i] { runProgram(i); });
  }
}

QStringList ExternalProgramsController::selectedPaths(const TPhotoList& photos, int group) {
  QStringList paths;
  // With A, B and C in the list and A and C selected in the group, the result is C, A.
  for (int i = photos.size() - 1; i >= 0; --i) {
    const PhotoRecord* photo = photos.at(i);
    if (photo->Selected && photo->Tag == group) {
      paths.append(photo->FileName);
    }
  }
  return paths;
}

void ExternalProgramsController::openMenu() {
  rebuildMenu();
  if (m_button != nullptr && !m_menu->isEmpty()) {
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
  }
}

void ExternalProgramsController::runProgram(int position) {
  // Reachable while a program runs, because the runner waits in a nested event loop that still
  // delivers menu and button events.
  if (m_runner->isRunning()) {
    return;
  }
  // The catalogue may have changed since the menu was built: only a position still inside
  // it counts.
  const QList<TThridProgram> programs = m_hooks.programs ? m_hooks.programs() : QList<TThridProgram>{};
  if (position < 0 || position >= programs.size()) {
    return;
  }
  const QStringList photos = m_hooks.selectedPhotoPaths ? m_hooks.selectedPhotoPaths() : QStringList{};
  if (photos.isEmpty()) {
    return;
  }
  if (m_button != nullptr) {
    m_button->setEnabled(false);
  }
  const auto exitCode = m_runner->run(programs[position].path, photos);
  // Tested again because the button can be destroyed while the event loop runs; the QPointer is
  // then null.
  if (m_button != nullptr) {
    m_button->setEnabled(true);
  }
  // This tests whether there is an exit code, not its value: a program that ends with 3 is no
  // error here, while one that crashed or never started is.
  if (!exitCode) {
    m_prompter.error(MainText::kErrorCaption, MainText::kProgramFailed + programs[position].path + QLatin1Char('\n') +
                                                  m_runner->errorText());
  }
  // Also done after a crash, since the program may have changed files before it failed.
  if (m_runner->started() && m_hooks.regenerateSelectedThumbnails) {
    m_hooks.regenerateSelectedThumbnails();
  }
}
