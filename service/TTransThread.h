#pragma once

#include "FtpEndpoint.h"
#include "OperationLog.h"
#include "UploadTask.h"
#include "WorkerLoop.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IOfflineHandOver;
class MessagePort;
class MessageTarget;

// The FTP transfer queue: uploads every queued photo (as stored, or scaled and processed when
// the task says Compress) into its folder below "/uploads" on the upload server, newest task
// first with a pause before each. Client A logs in with the server's settings (passive, 3 s),
// asks the file's size, deletes an existing file and appends the data; client B uses port 21
// (15 s) and stores the data. In automatic mode the client changes after every failure.
// A failed task stays and is tried again on the next walk, without limit; a vanished photo
// leaves the queue silently; offline, tasks go to the offline store.
// Reports WM_FTP_TASK (wParam 0 state or progress, 1 finished and removed; payload a copy of
// the task as const UploadTask), WM_FTP_IDLE and WM_NET_ERROR.
//
// Locking: the task list is guarded by m_lock for single list operations, never held across a
// transfer or a message. The worker works on a copy of the task and removes it by identity;
// the UI thread only appends. The window creates it at start and stops it at exit.
class TTransThread final {
public:
  enum Mode { ClientA = 0, ClientB = 1, Automatic = 2 };

  struct Dependencies {
    MessageTarget* target = nullptr;
    IOfflineHandOver* offline = nullptr; // null: tasks stay queued while offline
    FtpEndpoint server;                  // host, user, password; port for client A
    int mode = ClientA;                  // FTPTransmittalMode
    std::function<bool()> isOffline;     // default: UserState is 1
    AddLogFunction addLog;               // default: AddLog
    std::chrono::milliseconds beforeTask{100};
    int clientBPort = 21;                // tests point it at their server
    int clientATimeoutMs = 3000;
    int clientBTimeoutMs = 15000;
  };
  using AddedHandler = std::function<void(const UploadTask& task, bool journal)>;

  explicit TTransThread(Dependencies dependencies);

  void setOnAdd(AddedHandler handler) { m_onAdd = std::move(handler); }
  void AddTransTask(const UploadTask& task, bool journal);
  [[nodiscard]] int Count() const;
  [[nodiscard]] QList<UploadTask> tasks() const;
  // The client the next transfer uses (0 A, 1 B).
  [[nodiscard]] int currentClient() const { return m_client.load(); }
  // A new FTPTransmittalMode from the settings: the next transfer uses its client (automatic
  // mode goes on from the client of the moment). Any thread.
  void setMode(int mode);
  [[nodiscard]] int mode() const { return m_mode.load(); }
  // Switches the client of the next transfers at once (the offline tool's mode choice); any thread.
  void setClient(int client) { m_client.store(client == ClientB ? 1 : 0); }

  void start() { m_loop.start(); }
  void stop(MessagePort* port = nullptr) { m_loop.stop(port); }
  bool processNext();

private:
  using TaskPointer = std::shared_ptr<UploadTask>;
  enum class Outcome { Uploaded, Failed, LocalFailure };

  [[nodiscard]] TaskPointer taskAt(int index) const;
  void remove(const TaskPointer& task);
  // Copies the working copy's State and Progress into the queued task and reports them.
  void report(const TaskPointer& queued, UploadTask& work, int wParam);
  // True when the task leaves the queue.
  bool handle(const TaskPointer& queued);
  bool handOverOffline(const TaskPointer& queued, UploadTask& work);
  Outcome transfer(const TaskPointer& queued, UploadTask& work, int client);
  std::optional<QByteArray> prepareData(const UploadTask& work);
  void log(const QString& action, const QString& detail, bool success) const;

  Dependencies m_deps;
  AddedHandler m_onAdd; // set before start, then only read
  mutable QMutex m_lock;
  std::vector<TaskPointer> m_tasks;
  std::atomic<int> m_client{0};
  std::atomic<int> m_mode{ClientA};
  WorkerLoop m_loop;
  // Walk state: worker thread only.
  bool m_inWalk = false;
  int m_index = -1;
};
