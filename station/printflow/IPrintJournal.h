#pragma once

#include <QString>

struct PrintTask;

// The real-time journal's side of printing, so unfinished jobs survive a restart. The
// journal subsystem implements it; without one the print commands journal nothing.
// Called on the UI thread, except markSubmitted (print thread).
class IPrintJournal {
public:
  virtual ~IPrintJournal() = default;
  // A job joined the print queue (not for jobs the recovery itself re-queues).
  virtual void journalQueuedTask(const PrintTask& task) = 0;
  // A job was printed and accounted (or reported again after it was): its item leaves the
  // journal. The identity names the item; an item journaled without one is matched by text.
  virtual void recordPrintedJob(const PrintTask& task) = 0;
  // The job is about to go to the printer's spooler: mark it submitted, durably
  // (TRealTimeData::markPrintJobSubmitted). True when it may go: the mark is on disk, or the
  // job is not journaled at all; false keeps it waiting.
  virtual bool markSubmitted(const PrintTask& task, const QString& printer) = 0;
  // Whether the journal holds this print record, now or as read at start: a record handed
  // over before a restart is there (or was sent from there) and must not be handed over again.
  [[nodiscard]] virtual bool holdsPrintRecord(const QString& record) const = 0;

protected:
  IPrintJournal() = default;
  IPrintJournal(const IPrintJournal&) = default;
  IPrintJournal& operator=(const IPrintJournal&) = default;
};
