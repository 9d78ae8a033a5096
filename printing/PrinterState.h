#pragma once

#include <QString>
#include <QStringList>

// What a printer's spooler last said about it: the run state, the state reasons
// (IPP printer-state-reasons keywords without "none"), whether it takes new jobs, and the
// media left. A state never asked for, or one the spooler could not answer, is Unknown
// with no reasons: it never holds a job back, so a printer we know nothing about prints
// as it always did.
struct PrinterState {
  enum class Run { Unknown, Idle, Processing, Stopped };

  Run run = Run::Unknown;
  QStringList reasons;
  bool acceptingJobs = true;
  int mediaLeft = -1; // prints the loaded media still allows; -1 unknown

  friend bool operator==(const PrinterState&, const PrinterState&) = default;
};

// Why a printer cannot print now. Ordered by what the operator must fix first.
enum class PrinterProblem { None, MediaEmpty, MediaJam, DoorOpen, Offline, Paused, NotAccepting };

// The problem that keeps the printer from printing; None while it can print.
// Severity suffixes (-error, -warning, -report) are ignored: a printer reporting
// media-empty in any form has nothing to print on.
[[nodiscard]] PrinterProblem blockingProblem(const PrinterState& state);
[[nodiscard]] inline bool canPrint(const PrinterState& state) { return blockingProblem(state) == PrinterProblem::None; }
// The printer warns that its ribbon or paper runs low (marker-supply-low, media-low).
[[nodiscard]] bool reportsSupplyLow(const PrinterState& state);

// The short word the operator sees for a problem: "缺纸", "卡纸", "开盖", "离线", "暂停",
// "拒收"; empty for None.
[[nodiscard]] QString problemWord(PrinterProblem problem);
// The word for the state as a whole: the problem's word, else "余量低" when supplies run low,
// else "打印中" while printing, else "就绪"; "未知" when never answered.
[[nodiscard]] QString stateWord(const PrinterState& state);

// The reasons keyword list as a printer reports it (IPP keywords), "none" dropped.
[[nodiscard]] QStringList normalisedReasons(const QStringList& reasons);
