#pragma once

#include "ConfigBinder.h"
#include "PanelContext.h"

#include <QDialog>

#include <memory>

class QListWidget;
class QStackedWidget;
class QVBoxLayout;

// The settings dialog ("系统设置"): six title items on the left, each with a small frame of
// buttons choosing its panels on the right. "确定" logs every changed setting, copies the
// controls into the configuration and saves it; "取消" drops the control changes, while the
// catalogue editors, bindings, passwords and hidden dialogs have already acted. UI thread;
// created fresh for each opening by the station and freed when it closes.
class TfrmConfig final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmConfig)

public:
  TfrmConfig(const AdminPrompter& prompter, SettingsServices services, QWidget* parent = nullptr);
  ~TfrmConfig() override;

  // Opens title item n (0..5) and its first panel, as a click on it does.
  void openItem(int item);
  // Brings the named panel to the front, as its frame button does.
  void showPanel(const QString& panelName);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void onSave();
  void onPassword();
  [[nodiscard]] bool askSecondaryPassword();
  void hiddenFunction(int key);

  ConfigBinder m_binder;
  std::unique_ptr<PanelContext> m_context;
  QListWidget* m_titles = nullptr;
  QWidget* m_frame = nullptr;
  QVBoxLayout* m_frameLayout = nullptr;
  QStackedWidget* m_pages = nullptr;
  struct Item {
    QString caption;
    QList<std::pair<QString, QWidget*>> panels;  // frame button caption, panel
  };
  QList<Item> m_items;
};
