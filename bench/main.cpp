/*
 * Entry point that picks one benchmark by the first argument and passes it the rest. The Qt
 * application is set up before the choice, so each benchmark can use fonts and widgets. The value
 * a benchmark returns becomes the exit status; a missing or unknown command prints the usage and
 * gives 2.
 */
#include "BenchCommands.h"

#include <QApplication>

#include <cstdio>

namespace {

// Goes to standard error, so that redirected standard output holds measured rows only.
void printUsage() {
  std::fputs("usage: ortivo-bench <command> [arguments]\n"
             "  compose IMAGE_DIR [--dpi N] [--repeat N] [--photos N] [--mode fit|fill] [--out DIR] [--paper A4]\n"
             "                                           sheets per paper size from camera photos against libvips\n"
             "  colour IMAGE_DIR [--repeat N]            colour-template passes on every photo of 20 megapixels or more\n"
             "  import SOURCE_DIR [--out DIR] [--cell WxH] [--parallel N]\n"
             "                                           one import batch of every picture below SOURCE_DIR\n"
             "  pages IMAGE_DIR [--pages N] [--area WxH]  thumbnail pages of 36 and 9 cells from stored thumbnails\n"
             "  preview IMAGE_DIR [--repeat N]           preview steps at 1920x1080 against vipsthumbnail\n"
             "  log [--entries N] [--samples N]         UI-thread cost of one log entry with N entries in the day\n"
             "  stats                                    a year of local records: print list and xlsx export\n"
             "  journal [--photos N] [--samples N] [--dir DIR]\n"
             "                                           state writer pass over N photos (default 10000) and one\n"
             "                                           durable journal change, on the disk of DIR (default /tmp)\n"
             "  upload IMAGE_DIR [--rounds N]            compress step of a 24-megapixel photo against vipsthumbnail,\n"
             "                                           20 photos over FTP to the service simulator against curl -T\n"
             "  printers-down [--seconds N] [--jobs N]  CPU time while jobs wait for printers that are all down,\n"
             "                                           against retrying every pass as without printer states\n"
             "IMAGE_DIR is a folder made by make-images.sh (frame.png and qr.jpg are used when present).\n"
             "These machines are noisy: compare ratios measured in one run, not absolute times.\n",
             stderr);
}

} // namespace

int main(int argc, char* argv[]) {
  // Must happen before QApplication is constructed, which is when the platform plugin is chosen. A
  // value already set in the environment is kept, for instance to watch the windows on a real
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv); // fonts for the photo texts, widgets for the pages
  std::setvbuf(stdout, nullptr, _IOLBF, 0); // rows appear as they are measured, also in a pipe
  // Leaves out the program name. QApplication has already taken out the options it handles itself,
  // such as -platform.
  QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty()) {
    printUsage();
    return 2;
  }
  // Removes the command from the list, so each benchmark sees its own first argument at index 0:
  // "upload DIR --rounds 5" arrives as DIR, --rounds, 5.
  const QString command = arguments.takeFirst();
  if (command == QLatin1String("compose")) {
    return runComposeBench(arguments);
  }
  // Both spellings run the same benchmark, though the usage names just the first.
  if (command == QLatin1String("colour") || command == QLatin1String("color")) {
    return runColourBench(arguments);
  }
  if (command == QLatin1String("import")) {
    return runImportBench(arguments);
  }
  if (command == QLatin1String("upload")) {
    return runUploadBench(arguments);
  }
  if (command == QLatin1String("pages")) {
    return runPagesBench(arguments);
  }
  if (command == QLatin1String("preview")) {
    return runPreviewBench(arguments);
  }
  if (command == QLatin1String("log")) {
    return runLogBench(arguments);
  }
  if (command == QLatin1String("journal")) {
    return runJournalBench(arguments);
  }
  // Takes the list like the others but ignores it, so extra words after stats have no effect.
  if (command == QLatin1String("stats")) {
    return runStatsBench(arguments);
  }
  if (command == QLatin1String("printers-down")) {
    return runPrintersDownBench(arguments);
  }
  printUsage();
  return 2;
}
