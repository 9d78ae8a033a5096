#include "BenchCommands.h"

#include "OperationLog.h"
#include "ProgramFolder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// The UI thread's cost of one log entry late in a busy day: the entry plus the save the
// window asks for after it (a watched-folder photo, an idle report), with the day's log
// already holding ENTRIES entries. The save itself runs on the log's saver thread.
int runLogBench(const QStringList& arguments) {
  int entries = 20000;
  int samples = 200;
  for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments.at(i) == QLatin1String("--entries")) {
      entries = arguments.at(i + 1).toInt();
    } else if (arguments.at(i) == QLatin1String("--samples")) {
      samples = arguments.at(i + 1).toInt();
    }
  }
  QTemporaryDir home;
  if (!home.isValid()) {
    std::fputs("no temporary folder\n", stderr);
    return 1;
  }
  SetProgramFolder(home.path() + u'/');
  SetLogEnabledQuery([] { return true; });
  for (int i = 0; i < entries; ++i) {
    AddLog(QStringLiteral("导入监控文件夹照片：dabcd%1.jpg").arg(i, 8, 10, QLatin1Char('0')), kLogSucceeded, 1);
  }
  SaveLog();

  std::vector<double> costs;
  costs.reserve(static_cast<size_t>(samples));
  QElapsedTimer timer;
  for (int i = 0; i < samples; ++i) {
    timer.start();
    AddLog(QStringLiteral("打印任务结束"), kLogSucceeded, 1);
    RequestLogSave();
    costs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  FlushLogSaves();
  std::sort(costs.begin(), costs.end());
  const double median = costs[costs.size() / 2];
  const double worst = costs.back();
  QElapsedTimer whole;
  whole.start();
  SaveLog();
  std::printf("log: %d entries in the day, UI-thread cost of one entry and its save request: median %.3f ms, "
              "max %.3f ms (target <= 1 ms median); one whole save takes %.1f ms off the UI thread\n",
              entries, median, worst, static_cast<double>(whole.nsecsElapsed()) / 1e6);
  return median <= 1.0 ? 0 : 1;
}
