#pragma once

#include "FtpClient.h"
#include "LogInfo.h"
#include "LogList.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// The operation log: what the operator and the background work did today. Entries are kept
// in one process-wide list (thread-safe, see LogList) and written whole to the daily file
// ProgramFolder() + "yyyy-MM-dd.log", an XML document in gb2312.
//
// Threads: AddLog may be called from any thread. SaveLog, LoadLog and UploadLog may run on
// the UI thread or a worker; a separate file mutex makes each of them see and write whole
// files. ClearLogList and DeleteOldLogs belong to the UI thread (window button, start-up).

[[nodiscard]] LogList& LogEntries();

// The seam through which flows and workers write entries, so tests can record them instead.
// An empty function means AddLog.
using AddLogFunction = std::function<void(const QString& action, const QString& detail, bool success)>;

// The detail text of every entry begins with one of these.
inline const QString kLogSucceeded = QStringLiteral("操作成功 ");
inline const QString kLogFailed = QStringLiteral("操作失败 ");

// Records an entry stamped with the current time of day; does nothing while logging is off
// (ClientConfig().EnableSystemLog false). Does not write the file. A worker thread must not
// call it inside EditClientConfig: it reads the switch under the configuration's read lock.
void AddLog(const QString& Action, const QString& Nodes, quint8 Success);

// Writes the whole list over today's file; a failed write is ignored (the list keeps it).
void SaveLog();

// SaveLog on the log's saver thread, coalesced (LogSaver): for the UI thread, which must not
// rewrite a day's file after every entry. FlushLogSaves waits for the saves asked for.
void RequestLogSave();
void FlushLogSaves();

// Appends the entries of today's file, if there is one. A file broken part-way adds the
// entries before the break. Meant to run once per run, before anything saves the log:
// a save before it replaces the file that it would have read (the window's log loader runs
// late and announces itself with ExpectLogLoad, TLoadLogData.h).
void LoadLog();

void ClearLogList();

// Deletes every "*.log" file directly in the program folder except today's (exact name).
void DeleteOldLogs();

// Saves the log and puts today's whole file at "log/yyyy-MM-dd/" + mid + ".xml" on the FTP
// server (passive mode, folder created when missing), replacing the copy sent earlier that
// day: appending the whole file each time would repeat every entry. True when it was stored.
// Blocks until done or timed out. The no-argument form uses FtpInfo() and UserInfo().mid.
[[nodiscard]] bool UploadLog();
[[nodiscard]] bool UploadLog(const FtpEndpoint& endpoint, const QString& mid, const FtpOptions& options = {});

// Today's daily file, by the log clock.
[[nodiscard]] QString TodayLogFile();
[[nodiscard]] QString LogFileName(const QDate& date);

// Seams for tests. The clock gives the local date and time (default: the system clock); the
// enabled query tells whether new entries are recorded (default: EnableSystemLog). Both may
// be replaced at any time; a null function restores the default.
void SetLogClock(std::function<QDateTime()> clock);
void SetLogEnabledQuery(std::function<bool()> enabled);
