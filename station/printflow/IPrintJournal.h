#pragma once

#include <QString>

struct PrintTask;

// The real-time journal's side of printing, so unfinished jobs survive a restart. The
// journal subsystem implements it; without one the print commands journal nothing.
// Called on the UI thread.
class IPrintJournal {
public:
  virtual ~IPrintJournal() = default;
  // A job joined the print queue (not for jobs the recovery itself re-queues).
  virtual void journalQueuedTask(const PrintTask& task) = 0;
  // A job was printed and accounted: it leaves the journal.
  virtual void recordPrintedJob(const PrintTask& task) = 0;

protected:
  IPrintJournal() = default;
  IPrintJournal(const IPrintJournal&) = default;
  IPrintJournal& operator=(const IPrintJournal&) = default;
};
