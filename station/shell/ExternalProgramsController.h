#pragma once

#include "ThridProgram.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ExternalProgramRunner;
class IPrompter;
class QMenu;
class QPushButton;
class TPhotoList;

// The "三方程序" button: its menu is rebuilt from the catalogue on every click; choosing a
// program runs it on the selected photos of the current group and waits for it, then has
// the photos' thumbnails regenerated, since the program may have changed the files.
// UI thread only; owned by the main window.
class ExternalProgramsController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ExternalProgramsController)

public:
  struct Hooks {
    std::function<QList<TThridProgram>()> programs;    // the catalogue, in its order
    std::function<QStringList()> selectedPhotoPaths;     // stored paths, last photo of the list first
    std::function<void()> regenerateSelectedThumbnails;  // in the background
  };

  // The hooks are read at each use, so a subsystem may fill them after construction.
  ExternalProgramsController(QPushButton* button, QMenu* menu, IPrompter& prompter, const Hooks& hooks,
                             QObject* parent = nullptr);
  ~ExternalProgramsController() override;

  // Refills the menu from the catalogue and opens it below the button.
  void openMenu();
  // Runs the program at the position in the catalogue (as the menu's item does).
  void runProgram(int position);
  void rebuildMenu();

  // The stored paths of the selected photos of a group, walking the list from its end to
  // its start (the order the programs have always received them in).
  [[nodiscard]] static QStringList selectedPaths(const TPhotoList& photos, int group);

private:
  QPointer<QPushButton> m_button;
  QPointer<QMenu> m_menu;
  IPrompter& m_prompter;
  const Hooks& m_hooks;
  ExternalProgramRunner* m_runner = nullptr;
};
