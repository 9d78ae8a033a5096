// ortivo-bench SUBCOMMAND ARGUMENTS...: runs one benchmark of the station's own code.

#include "ImportBench.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

int main(int argc, char* argv[]) {
  // The platform must be set before QGuiApplication is constructed, since that is when Qt picks
  // its plugin. A value already in the environment wins, so the bench needs no display by default.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  const std::map<std::string, std::function<int(const QStringList&)>> subcommands{
      {"import", RunImportBench},
  };
  QStringList arguments = QGuiApplication::arguments();
  const auto found = arguments.size() > 1 ? subcommands.find(arguments[1].toStdString()) : subcommands.end();
  if (found == subcommands.end()) {
    std::fprintf(stderr, "usage: ortivo-bench SUBCOMMAND ...; subcommands:");
    for (const auto& [name, run] : subcommands) {
      std::fprintf(stderr, " %s", name.c_str());
    }
    std::fprintf(stderr, "\n");
    return 2;
  }
  // The program and subcommand names are cut off: "ortivo-bench import a b" passes on "a" and "b".
  return found->second(arguments.mid(2));
}
