/*
 * Checks how the controller hands selected photos to an external program, keeps its menu in step
 * with the catalogue and picks the paths to pass. The programs and the selection reach the
 * controller through hooks that read the fixture's fields on each call, so a test changes a field
 * and simply calls again. The run test uses a real shell script and two files: the script reports
 * its arguments in one and waits for the other.
 */
#include "shell/ExternalProgramsController.h"
#include "PhotoList.h"
#include "ScriptedPrompter.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A stand-in photo editor: writes its arguments one per line, then waits until the test
// (running on the UI thread's event loop) lets it finish.
QString writeEditor(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("editor.sh"));
  QFile script(path);
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  // Both files are found next to the script through $0, so the working directory it is started in
  // does not matter. Quoting "$@" keeps each argument whole, one per output line.
  script.write("#!/bin/sh\n"
               "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
               "while [ ! -f \"$(dirname \"$0\")/go\" ]; do sleep 0.02; done\n");
  // The script is closed before it is run, because Linux refuses to execute a file that is still
  // open for writing.
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// The order of the fields matters: the controller is built from the button, menu, prompter and
// hooks, so it comes last and is destroyed first.
struct Fixture {
  QTemporaryDir dir;
  QPushButton button;
  QMenu menu;
  ScriptedPrompter prompter;
  QList<TThridProgram> programs;
  QStringList selected;
  int regenerated = 0;
  ExternalProgramsController::Hooks hooks{[this] { return programs; }, [this] { return selected; },
                                          [this] { ++regenerated; }};
  ExternalProgramsController controller{&button, &menu, prompter, hooks};
};

} // namespace

TEST(ExternalPrograms, PathsArriveAsSeparateArgumentsWhileTheWindowStaysResponsive) {
  Fixture f;
  f.programs = {{QStringLiteral("美图"), writeEditor(f.dir)}};
  // The paths hold a space, both kinds of quotes, a shell command and non-ASCII letters. Going
  // through a shell command line would split or alter them, and the exact comparison below would
  // fail.
  f.selected = {QStringLiteral("/photos/ABCD 0002.jpg"), QStringLiteral("/photos/it's \"ok\".jpg"),
                QStringLiteral("/photos/$(touch pwned);.jpg"), QStringLiteral("/photos/照片.jpg")};

  // Only a running event loop can release the editor.
  bool buttonDisabledWhileRunning = false;
  QTimer::singleShot(50, [&] {
    // The button is read before the go file is made, since the editor may end at any moment after
    // that.
    buttonDisabledWhileRunning = !f.button.isEnabled();
    QFile go(f.dir.filePath(QStringLiteral("go")));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  });
  // This returns only after the editor has ended, so args.txt is complete when it is read below.
  f.controller.runProgram(0);

  QFile args(f.dir.filePath(QStringLiteral("args.txt")));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(args.readAll()), f.selected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  EXPECT_FALSE(QFile::exists(f.dir.filePath(QStringLiteral("pwned"))));
  EXPECT_TRUE(buttonDisabledWhileRunning) << "no second program while one runs";
  EXPECT_TRUE(f.button.isEnabled());
  EXPECT_EQ(f.regenerated, 1) << "thumbnails follow the changed files";
  EXPECT_TRUE(f.prompter.shown.isEmpty());
}

TEST(ExternalPrograms, NothingRunsWithoutSelectionOrOutsideTheCatalogue) {
  Fixture f;
  f.programs = {{QStringLiteral("missing"), f.dir.filePath(QStringLiteral("no-such-program"))}};
  // Index 0 is in the catalogue but its program does not exist, so an attempted start would show
  // an error; an empty prompter proves that none was tried.
  f.controller.runProgram(0);
  EXPECT_TRUE(f.prompter.shown.isEmpty()) << "no photo selected: nothing to start";

  f.selected = {QStringLiteral("/photos/a.jpg")};
  // With one program listed, index 1 is just past the end and is ignored without a message.
  f.controller.runProgram(1);
  EXPECT_TRUE(f.prompter.shown.isEmpty());

  f.controller.runProgram(0);
  ASSERT_EQ(f.prompter.shown.size(), 1);
  EXPECT_EQ(f.prompter.shown[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(f.regenerated, 0) << "a program that never started changed nothing";
}

TEST(ExternalPrograms, MenuFollowsTheCatalogueOnEveryOpening) {
  Fixture f;
  f.programs = {{QStringLiteral("美图"), QStringLiteral("/opt/a")}, {QStringLiteral("修图"), QStringLiteral("/opt/b")}};
  f.controller.rebuildMenu();
  ASSERT_EQ(f.menu.actions().size(), 2);
  EXPECT_EQ(f.menu.actions()[1]->text(), QStringLiteral("修图"));
  EXPECT_EQ(f.menu.actions()[1]->toolTip(), QStringLiteral("/opt/b"));

  f.programs.removeFirst();
  // One action must remain; adding to the old menu instead of replacing it would give three.
  f.controller.rebuildMenu();
  ASSERT_EQ(f.menu.actions().size(), 1);
  EXPECT_EQ(f.menu.actions()[0]->text(), QStringLiteral("修图"));
}

TEST(ExternalPrograms, SelectedPhotosOfTheCurrentGroupLastFirst) {
  TPhotoList photos;
  const struct {
    const char* file;
    bool selected;
    int group;
  } rows[] = {{"/p/1.jpg", true, 0}, {"/p/2.jpg", true, 2}, {"/p/3.jpg", false, 0}, {"/p/4.jpg", true, 0}};
  for (const auto& row : rows) {
    auto record = std::make_unique<PhotoRecord>();
    record->FileName = QString::fromLatin1(row.file);
    record->Selected = row.selected;
    record->Tag = row.group;
    photos.append(std::move(record));
  }
  // Group 0 holds files 1, 3 and 4; file 3 is not selected, and the reverse order of the list
  // leaves 4, then 1.
  EXPECT_EQ(ExternalProgramsController::selectedPaths(photos, 0),
            (QStringList{QStringLiteral("/p/4.jpg"), QStringLiteral("/p/1.jpg")}));
  EXPECT_EQ(ExternalProgramsController::selectedPaths(photos, 2), QStringList{QStringLiteral("/p/2.jpg")});
  EXPECT_TRUE(ExternalProgramsController::selectedPaths(photos, 5).isEmpty());
}
