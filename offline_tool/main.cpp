// Kestrum, the offline upload tool: sends an offline store (the data.xml beside the program and
// the photos below it) to the service from any computer with network.
//
//   Kestrum            opens the window; "开始上传" starts the run
//   Kestrum --upload   starts the run at once, prints the status texts, and ends when everything
//                      was sent (exit code 0) or the login failed (exit code 1)
#include "DateTimeFormats.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "ProgramFolderPath.h"
#include "ServiceSettings.h"
#include "TfrmKestrum.h"
#include "KestrumTexts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// The store is the folder the tool was copied into; started from elsewhere (a terminal in the
// exported folder), the current folder.
QString dataFolder(const QString& programFolder) {
  if (QFileInfo::exists(QDir(programFolder).filePath(QStringLiteral("data.xml")))) {
    return programFolder;
  }
  return QDir::currentPath();
}

void print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(KestrumText::kTitle);
  const bool unattended = QApplication::arguments().contains(QStringLiteral("--upload"));

  SetDateTimeFormats();
  SetProgramFolder(resolveProgramFolder(QApplication::applicationDirPath()));
  // Where the service is: section "service" of a config.dat beside the tool, else the built-in hosts.
  LoadServiceSettings(ProfileFile::load(ProgramFolder() + QStringLiteral("config.dat")));

  TfrmKestrum::Options options;
  options.session.folder = dataFolder(QApplication::applicationDirPath());
  int exitCode = 0;
  if (unattended) {
    options.onStatus = [](const QString& text) { print(stdout, text); };
    auto report = [&exitCode](const QString& caption, const QString& text) {
      print(stderr, caption + QStringLiteral(": ") + text);
      exitCode = 1;
    };
    options.prompts.information = report;
    options.prompts.warning = report;
    options.prompts.question = [](const QString&, const QString&) { return true; };
  }
  TfrmKestrum window(options);
  window.show();
  window.startUp();
  if (unattended) {
    if (window.session() == nullptr) {
      return 2;
    }
    QObject::connect(&window, &TfrmKestrum::runFinished, &window, [&window] {
      QTimer::singleShot(0, &window, [&window] { window.close(); });
    });
    QObject::connect(&window, &TfrmKestrum::loginFailed, &window, [&window, &exitCode] {
      exitCode = 1;
      QTimer::singleShot(0, &window, [&window] { window.close(); });
    });
    QTimer::singleShot(0, &window, [&window] { window.btnUploadClick(); });
  }
  const int code = QApplication::exec();
  return exitCode != 0 ? exitCode : code;
}
