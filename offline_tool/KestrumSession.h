#pragma once

#include "ServiceSettings.h"
#include "TOfflineData.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class MessagePort;
class TTransThread;
class TUploadFileRecord;
class TUploadPrint;

// The offline upload tool's store object: the data.xml of the tool's folder, the run state and
// the three workers of a run (upload records, print records, photos), which it starts in stages
// after the login and reports through WM_OFFLINE_STAGE. The workers are the station's, made
// without an offline store (the tool never goes offline) and stopped when they report idle.
// While a run lasts the session holds data.xml, so a station working in the same folder leaves
// the file alone. UI thread; owned by the tool's window, which gives it the ports to report to.
class KestrumSession final {
public:
  enum RunState { Idle = 0, Running = 2, Finished = 3 };

  struct Options {
    QString folder;                                  // where data.xml lies
    std::chrono::milliseconds beforeRecord{1000};    // the record queues' pause
    std::chrono::milliseconds beforeTask{100};       // the transfer queue's pause
    int clientBPort = 21;
    std::function<TServiceSettings()> settings;      // default: the "service" settings
  };

  // ports: makes a port of the window; each worker and the login get their own, so one
  // worker's end does not close another's reports.
  KestrumSession(Options options, std::function<MessagePort*()> ports);
  ~KestrumSession();
  KestrumSession(const KestrumSession&) = delete;
  KestrumSession& operator=(const KestrumSession&) = delete;

  [[nodiscard]] bool dataFileExists() const;
  [[nodiscard]] QString dataFile() const;
  // Reads data.xml afresh (with mid and pwd). False when it could not be read.
  bool load();
  [[nodiscard]] bool loaded() const { return m_loaded; }
  [[nodiscard]] TOfflineData& store() { return *m_store; }

  [[nodiscard]] RunState runState() const { return m_state; }
  void setRunState(RunState state);

  // Stage 0 and the login request with data.xml's mid and pwd.
  void login();
  // Stages 1 to 4: the three workers made, filled from the last item to the first, started.
  void startWorkers(int clientMode);
  void setClientMode(int clientMode);
  // The client of the running transfer thread's next transfer (0 A, 1 B); -1 without one.
  [[nodiscard]] int transferClient() const;

  enum class Worker { UploadRecords, PrintRecords, Transfers };
  // Ends the worker after its idle report (later, from the event loop: never inside its report).
  void endWorkerLater(Worker worker);
  void stopAll();

  // Removes a finished item from data.xml and saves it.
  void removeFileTransfer(const QString& fileName);
  void removeUploadRecord(const QString& fileNo);
  void removePrintRecord(const QString& record);

private:
  void stage(int number);
  void save();

  Options m_options;
  std::function<MessagePort*()> m_ports;
  MessagePort* m_stagePort = nullptr;
  std::unique_ptr<TOfflineData> m_store;
  bool m_loaded = false;
  RunState m_state = Idle;
  std::unique_ptr<TUploadFileRecord> m_uploadRecords;
  std::unique_ptr<TUploadPrint> m_printRecords;
  std::unique_ptr<TTransThread> m_transfers;
  MessagePort* m_recordPort = nullptr;
  MessagePort* m_printPort = nullptr;
  MessagePort* m_ftpPort = nullptr;
};
