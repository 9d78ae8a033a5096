#pragma once

#include "CpusbxpmAbi.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// The Mitsubishi CP printer control library, loaded at run time: it tells how many
// prints the media of a connected Mitsubishi printer still allows.
//
// Loaded once at start-up and kept until shutdown (the object owns the handle).
// Calls into the library are serialised by an internal lock, so the library is never
// entered from two threads at once even if more than one thread asks.
class CpusbxpmLibrary final {
public:
  // The places the library is looked for, in order: the program folder first, then
  // the system's library search path.
  [[nodiscard]] static QStringList defaultCandidates(const QString& programFolder);

  // The first candidate that loads and exports all three functions; nullptr when none
  // does (the station then has no media counter from this library).
  [[nodiscard]] static std::unique_ptr<CpusbxpmLibrary> load(const QStringList& candidates);

  ~CpusbxpmLibrary();
  CpusbxpmLibrary(const CpusbxpmLibrary&) = delete;
  CpusbxpmLibrary& operator=(const CpusbxpmLibrary&) = delete;

  [[nodiscard]] const QString& path() const { return m_path; }

  // The remaining media count the library reports for the printer whose driver is
  // named driverName; -1 when the driver is not a Mitsubishi driver, no connected
  // printer's model matches it, or the library reports a failure.
  [[nodiscard]] int mediaRemaining(const QString& driverName);

private:
  CpusbxpmLibrary(void* handle, QString path, CPUXInitFunction init, CPUXSearchPrintersFunction search,
                  CPU9CheckPaperRemainFunction check);

  void* m_handle;
  QString m_path;
  CPUXInitFunction m_init;
  CPUXSearchPrintersFunction m_search;
  CPU9CheckPaperRemainFunction m_check;
  QMutex m_lock;
};
