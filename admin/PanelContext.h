#pragma once

#include "AdminPrompter.h"
#include "ConfigBinder.h"
#include "SettingsServices.h"

#include <QCheckBox>
#include <QList>
#include <QPointer>
#include <QWidget>

// What each panel of the settings dialog is built with: the binder its controls register
// with, the prompter, the station's services, and the list of groups that stay locked until
// the secondary password unlocks them. UI thread; lives as long as the dialog.
struct PanelContext {
  ConfigBinder& binder;
  AdminPrompter prompter;
  SettingsServices services;
  QWidget* dialog = nullptr;
  QList<QPointer<QWidget>> lockedGroups;
  // The scan group's "导入后自动删除原文件"; the monitor panel's twin stores the pair.
  QPointer<QCheckBox> chkDeleteusb;

  // Locks a group until Shift+Alt+F1 with the secondary password; shows the hint.
  void lock(QWidget* group) {
    group->setEnabled(false);
    group->setToolTip(QStringLiteral("按住Shift + ALT + F1 输入密码设置"));
    lockedGroups.append(group);
  }
  // Runs after every control took its value (dependent enabling).
  void afterLoad(std::function<void()> rule) {
    binder.add([rule](const TClientConfig&) { rule(); }, [](TClientConfig&) {});
  }
};

// Each builder makes one panel with its objectName, registers its controls with the binder
// and wires its own buttons.
QWidget* BuildSystemPanel(PanelContext& context);
QWidget* BuildPricePanel(PanelContext& context);
QWidget* BuildMonitorPanel(PanelContext& context);
QWidget* BuildPrintInfoPanel(PanelContext& context);
QWidget* BuildPrintBindPanel(PanelContext& context);
QWidget* BuildPosPrintPanel(PanelContext& context);
QWidget* BuildPosAdInfoPanel(PanelContext& context);
QWidget* BuildBookmarkPanel(PanelContext& context);
QWidget* BuildCardPanel(PanelContext& context);
QWidget* BuildColorPanel(PanelContext& context);
QWidget* BuildOtherPanel(PanelContext& context);
QWidget* BuildScrapPanel(PanelContext& context);
