/*
 * Reduces a printer's reported state to one blocking problem and to the single word shown for it.
 * Reasons are compared as exact lower-case keywords once a severity suffix is removed, so lists
 * should pass through normalisedReasons() first. blockingProblem() picks the first match in a
 * fixed order, and stateWord() falls back from that problem to low supplies and then to the run
 * state.
 */
#include "PrinterState.h"

namespace {

// Removes one suffix at most: "media-empty-warning" becomes "media-empty", while "media-empty" is
// returned as it is.
QString withoutSeverity(const QString& reason) {
  for (const QLatin1String suffix : {QLatin1String("-error"), QLatin1String("-warning"), QLatin1String("-report")}) {
    if (reason.endsWith(suffix)) {
      return reason.left(reason.size() - suffix.size());
    }
  }
  return reason;
}

bool hasReason(const PrinterState& state, std::initializer_list<QLatin1String> keywords) {
  for (const QString& reason : state.reasons) {
    const QString bare = withoutSeverity(reason);
    for (const QLatin1String keyword : keywords) {
      if (bare == keyword) {
        return true;
      }
    }
  }
  return false;
}

} // namespace

// Trims and lower-cases before comparing, so " Media-Low" and "media-low" count as one reason. The
// first occurrence keeps its place in the list.
QStringList normalisedReasons(const QStringList& reasons) {
  QStringList result;
  for (const QString& reason : reasons) {
    const QString trimmed = reason.trimmed().toLower();
    if (!trimmed.isEmpty() && trimmed != QLatin1String("none") && !result.contains(trimmed)) {
      result.append(trimmed);
    }
  }
  return result;
}

// The first match wins, so the order of the tests is the priority: "cover-open-error" together
// with "media-jam" gives MediaJam.
PrinterProblem blockingProblem(const PrinterState& state) {
  if (hasReason(state, {QLatin1String("media-empty"), QLatin1String("media-needed")})) {
    return PrinterProblem::MediaEmpty;
  }
  if (hasReason(state, {QLatin1String("media-jam")})) {
    return PrinterProblem::MediaJam;
  }
  if (hasReason(state, {QLatin1String("door-open"), QLatin1String("cover-open")})) {
    return PrinterProblem::DoorOpen;
  }
  if (hasReason(state, {QLatin1String("offline"), QLatin1String("shutdown")})) {
    return PrinterProblem::Offline;
  }
  // Tested after the specific reasons, so a printer stopped by empty media is reported as
  // MediaEmpty and not merely as Paused.
  if (state.run == PrinterState::Run::Stopped || hasReason(state, {QLatin1String("paused")})) {
    return PrinterProblem::Paused;
  }
  if (!state.acceptingJobs) {
    return PrinterProblem::NotAccepting;
  }
  return PrinterProblem::None;
}

bool reportsSupplyLow(const PrinterState& state) {
  return hasReason(state, {QLatin1String("marker-supply-low"), QLatin1String("media-low"),
                           QLatin1String("toner-low")});
}

QString problemWord(PrinterProblem problem) {
  switch (problem) {
  case PrinterProblem::MediaEmpty: return QStringLiteral("缺纸");
  case PrinterProblem::MediaJam: return QStringLiteral("卡纸");
  case PrinterProblem::DoorOpen: return QStringLiteral("开盖");
  case PrinterProblem::Offline: return QStringLiteral("离线");
  case PrinterProblem::Paused: return QStringLiteral("暂停");
  case PrinterProblem::NotAccepting: return QStringLiteral("拒收");
  case PrinterProblem::None: break;
  }
  return {};
}

// Low supplies hide the run state: a printer processing a job with "toner-low" shows the supply
// word. A stopped printer has already been answered as Paused, so the default case is left for
// Unknown.
QString stateWord(const PrinterState& state) {
  if (const PrinterProblem problem = blockingProblem(state); problem != PrinterProblem::None) {
    return problemWord(problem);
  }
  if (reportsSupplyLow(state)) {
    return QStringLiteral("余量低");
  }
  switch (state.run) {
  case PrinterState::Run::Processing: return QStringLiteral("打印中");
  case PrinterState::Run::Idle: return QStringLiteral("就绪");
  default: return QStringLiteral("未知");
  }
}
