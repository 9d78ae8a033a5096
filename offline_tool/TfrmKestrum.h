#pragma once

#include "KestrumSession.h"
#include "MessagePayload.h"
#include "WindowMessage.h"

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The offline upload tool's window: sends the data.xml of its folder (upload records, print
// records, photos) to the service with the station's workers, shows each photo's row and the
// progress, and removes every finished item from data.xml at once, so an interrupted run is
// simply started again and sends only the rest. UI thread; the workers report through ports.
class TfrmKestrum final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmKestrum)

public:
  // Message boxes; tests and the unattended mode answer them instead of the operator.
  struct Prompts {
    std::function<void(const QString& caption, const QString& text)> information;
    std::function<void(const QString& caption, const QString& text)> warning;
    std::function<bool(const QString& caption, const QString& text)> question; // true for Yes
  };
  struct Options {
    KestrumSession::Options session;
    Prompts prompts;                                  // default: message boxes over the window
    std::function<void(const QString&)> onStatus;     // every text of the first status panel
  };

  explicit TfrmKestrum(Options options, QWidget* parent = nullptr);
  ~TfrmKestrum() override;

  // The checks of the program's start: data.xml must be in the folder.
  void startUp();
  void btnUploadClick();

  [[nodiscard]] KestrumSession* session() { return m_session.get(); }
  [[nodiscard]] QString statusText() const;
  [[nodiscard]] int photosDone() const { return m_photos; }
  [[nodiscard]] int printRecordsSent() const { return m_prints; }
  [[nodiscard]] int uploadRecordsSent() const { return m_uploads; }

Q_SIGNALS:
  // The run has sent everything: run state 3 after the completion check.
  void runFinished();
  // The login was refused or failed.
  void loginFailed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildUi();
  void onMessage(WindowMessage message, qint64 wParam, const MessagePayload& payload);
  void onLoginReply(qint64 wParam, const QString& text);
  void onFtpTask(qint64 wParam, const UploadTask& task);
  void onStage(qint64 stage);
  void fillTaskList();
  void updateRow(const UploadTask& task);
  void setStatus(const QString& text);
  void checkCompletion();
  [[nodiscard]] int clientMode() const;

  Options m_options;
  std::unique_ptr<KestrumSession> m_session;
  int m_photos = 0;
  int m_prints = 0;
  int m_uploads = 0;
  bool m_loginDone = false;
  bool m_finishedReported = false;

  QGroupBox* grpFTPTransmittalMode = nullptr;
  QRadioButton* m_indy = nullptr;
  QRadioButton* m_ics = nullptr;
  QButtonGroup* m_modes = nullptr;
  QProgressBar* pbFTPTrans = nullptr;
  QLabel* lblUpload = nullptr;
  QProgressBar* pbFile = nullptr;
  QTreeWidget* lvTask = nullptr;
  QPushButton* btnUpload = nullptr;
  QPushButton* btnExit = nullptr;
  QLabel* m_statusMain = nullptr;
  QLabel* m_statusSide = nullptr;
};
