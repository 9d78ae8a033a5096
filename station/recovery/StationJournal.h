#pragma once

#include "TRealTimeData.h"
#include "printflow/IPrintJournal.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

struct PhotoRecord;
struct UploadTask;

// The window's side of the real-time journal: it owns the one TRealTimeData of the run
// (RealTime.xml in the program folder), journals the work the window hands over and removes
// it when the workers report it done.
//
// Every change that hands work over is saved before the call returns, so a queued job,
// record or photo is on disk before its worker can act on it and a crash in between loses
// nothing. Work queued while the station is offline is not journaled: the offline store
// keeps it. Threads: the workers' added-callbacks run on the adding thread, the rest on the
// UI thread; TRealTimeData guards itself. Owned by the recovery area of the window.
class StationJournal final : public IPrintJournal {
public:
  // online: whether the station is online now (UserState not 1); default: the configuration.
  StationJournal(const QString& journalPath, const QString& programFolder, std::function<bool()> online = {});

  // Reads the journal once at start; an unreadable file is set aside with a log line.
  void load();
  [[nodiscard]] TRealTimeData& data() { return m_data; }
  // Anything for the start-up question: pending after an abnormal end, or items left.
  [[nodiscard]] bool hasUnfinishedWork() const;
  [[nodiscard]] bool isOnline() const;

  // IPrintJournal (UI thread; the print flow checks the network mode itself)
  void journalQueuedTask(const PrintTask& task) override;
  void recordPrintedJob(const PrintTask& task) override;
  // Print thread: true when the job may go to the spooler (marked on disk, or not journaled).
  bool markSubmitted(const PrintTask& task, const QString& printer) override;
  [[nodiscard]] bool holdsPrintRecord(const QString& record) const override { return m_data.listsPrintRecord(record); }

  // The workers' added-callbacks: journal false for work recovery put back.
  void transferAdded(const UploadTask& task, bool journal);
  void printRecordAdded(const QString& record, bool journal);
  void uploadRecordAdded(const QString& record, bool journal);

  // Reports of work done.
  void transferDone(const UploadTask& task);
  void printRecordSent(const QString& record);
  void uploadRecordSent(const QString& fileNo);

  // Imported photos; a photo deleted right after automatic printing leaves again.
  void photoImported(const PhotoRecord& photo);
  void photoRemoved(const PhotoRecord& photo);

  // The changes this thread makes between begin and end are saved once, at the end: an
  // imported photo and the work it starts (print job, records, transfer) reach the disk
  // together, so a crash never leaves the work of a photo the journal does not list, nor a
  // listed photo without its work. Other threads save as always meanwhile.
  void beginHandOver();
  void endHandOver();
  [[nodiscard]] bool listsPhoto(const QString& fileName) const { return m_data.listsPhoto(fileName); }

  void loginSucceeded();
  // At the end of the program, once the workers have stopped.
  void shutdown();

private:
  void check(TRealTimeData::JournalChange change, const char* what) const;
  // False on the thread inside a hand-over: its end saves.
  [[nodiscard]] bool saveNow() const;

  TRealTimeData m_data;
  std::function<bool()> m_online;
  bool m_ended = false;
  std::atomic<Qt::HANDLE> m_handOverThread{nullptr};
};
