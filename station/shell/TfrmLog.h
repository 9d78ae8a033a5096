#pragma once

#include <QDialog>

#include <functional>

class IPrompter;
class LogTableModel;
class QPushButton;
class QTreeView;

// The log window "系统日志": today's operation log as a list, logging on and off, refresh,
// clear, export as text and sending the log to the upload server. Modal; freed by its
// caller. UI thread only.
class TfrmLog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmLog)

public:
  explicit TfrmLog(IPrompter& prompter, QWidget* parent = nullptr);

  // The save dialog; returns the chosen name, empty when cancelled.
  std::function<QString()> chooseSaveFile;

  [[nodiscard]] QTreeView* list() const { return m_lvLog; }

  void enableLog();
  void disableLog();
  void refresh();
  void clearLog();
  void saveAs();
  void sendLog();

private:
  void reflectLogSwitch();

  IPrompter& m_prompter;
  LogTableModel* m_model = nullptr;
  QTreeView* m_lvLog = nullptr;
  QPushButton* m_btnEnableLog = nullptr;
  QPushButton* m_btnDisableLog = nullptr;
  QPushButton* m_btnsendlog = nullptr;
};
