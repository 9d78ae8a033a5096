#pragma once

#include <QString>

// Where the print record of every accounted job goes: the service's print-record queue while
// online, the day's offline store while offline. The service subsystem implements it; until
// it is wired in, records stay in the local database only. Called on the UI thread.
class IPrintRecordSink {
public:
  virtual ~IPrintRecordSink() = default;
  virtual void addOnline(const QString& record) = 0;
  virtual void addOffline(const QString& record) = 0;
  // Whether today's offline store holds the record already.
  [[nodiscard]] virtual bool holdsOffline(const QString& record) const = 0;

protected:
  IPrintRecordSink() = default;
  IPrintRecordSink(const IPrintRecordSink&) = default;
  IPrintRecordSink& operator=(const IPrintRecordSink&) = default;
};
