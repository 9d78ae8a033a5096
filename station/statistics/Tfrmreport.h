#pragma once

#include "StatisticsTables.h"
#include "TDataTrans.h"

#include <QDialog>
#include <QFutureWatcher>

#include <array>
#include <functional>
#include <memory>

class IPrompter;
class LocalRecordDatabase;
class MessagePort;
class MessagePayload;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeView;
class StatRowsModel;

// "数据统计": uploads, prints, daily financial totals and scrapped paper of a date range, from
// the service or from the local record database, each exportable to a spreadsheet. Queries
// to the service run on request threads and come back through a port of the dialog; local
// queries run here; the export runs on a worker and reports progress through a future. UI
// thread.
class Tfrmreport final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(Tfrmreport)

public:
  struct Hooks {
    ServiceRequester request;                  // default: TDataTrans
    std::function<bool()> relogin;             // default: Relogin()
    std::function<bool()> loggedIn;            // default: UserInfo().LoggedIn
    std::function<QString()> chooseExportFile; // default: a save dialog; empty: cancelled
    QString dataFolder;                        // default: ProgramFolder() + "data"
  };

  Tfrmreport(IPrompter& prompter, Hooks hooks, QWidget* parent = nullptr);
  ~Tfrmreport() override;

  [[nodiscard]] bool exporting() const { return m_exportWatcher.isRunning(); }
  [[nodiscard]] bool querying() const { return m_querying; }
  [[nodiscard]] StatTab shownTab() const;
  void refresh();
  void exportShown();

private:
  struct TabWidgets {
    QTreeView* list = nullptr;
    StatRowsModel* rows = nullptr;
    QList<QLabel*> totals;
  };

  void wire();
  [[nodiscard]] bool serverData() const;
  [[nodiscard]] DateRange range() const;
  [[nodiscard]] StatFilter filter() const;
  void setQueryControlsEnabled(bool enabled);
  void startServerQuery(StatTab tab);
  void onReply(qint64 wParam, const MessagePayload& payload);
  void fill(StatTab tab, const StatRows& rows);
  void clearTab(StatTab tab);
  void onExportDone();
  void onDataTypeChosen(int id);
  void startEdited();
  void endEdited();

  IPrompter& m_prompter;
  Hooks m_hooks;
  std::unique_ptr<LocalRecordDatabase> m_database;
  MessagePort* m_port = nullptr;
  bool m_querying = false;
  bool m_adjustingDates = false;
  StatTab m_queryTab = StatTab::Upload;
  QString m_exportTitle;
  QButtonGroup* m_dataType = nullptr;
  QButtonGroup* m_style = nullptr;
  QDateEdit* m_edtStart = nullptr;
  QDateEdit* m_edtEnd = nullptr;
  QComboBox* m_cbbOperator = nullptr;
  QComboBox* m_cbbPicmaker = nullptr;
  QComboBox* m_cbbPrintStyle = nullptr;
  QTabWidget* m_pages = nullptr;
  std::array<TabWidgets, 4> m_tabs;
  QList<QPushButton*> m_queryButtons;
  QProgressBar* m_spbExcel = nullptr;
  QFutureWatcher<QString> m_exportWatcher;
};
