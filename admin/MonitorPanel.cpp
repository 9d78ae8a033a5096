// pnlMonitor: the watched folder, its import mode and interval.
#include "PanelContext.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Builds the panel without a parent, so the caller must take ownership. Controls made through the
// binder name their setting with one accessor lambda, whose auto& parameter lets it serve both a
// const configuration for loading and a writable one for storing.
QWidget* BuildMonitorPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlMonitor"));
  ConfigBinder& b = context.binder;
  auto* monitor = b.check(panel, "chkMonitorPath", QStringLiteral("监控文件夹"), [](auto& c) -> auto& { return c.MonitorFolder; });
  auto* path = b.edit(panel, "edtMonitorPath", [](auto& c) -> auto& { return c.MonitorPath; });
  auto* choose = new QPushButton(QStringLiteral("选择路径"), panel);
  choose->setObjectName(QStringLiteral("btnMonitorPath"));
  QGroupBox* mode = b.radios(panel, "grpMonitorMode", QStringLiteral("导入方式"),
                             {QStringLiteral("即时导入"), QStringLiteral("定时导入"), QStringLiteral("手动导入")},
                             [](auto& c) -> auto& { return c.MonitorMode; });
  auto* minutes = b.spin(panel, "edtmonitorTime", 1, 100, [](auto& c) -> auto& { return c.MonitorTime; });
  minutes->setSuffix(QStringLiteral(" 分钟"));
  auto* deleteAfter = new QCheckBox(QStringLiteral("导入后自动删除原文件"), panel);
  deleteAfter->setObjectName(QStringLiteral("chkautodelete1"));
  // Copied while the panel is built, so the scan group must have set chkDeleteusb before this
  // runs.
  QPointer<QCheckBox> twin = context.chkDeleteusb;
  // The setting holds only when both boxes agree: either one can switch deleting off.
  b.add([deleteAfter](const TClientConfig& c) { deleteAfter->setChecked(c.DeleteUSBFile); },
        [deleteAfter, twin](TClientConfig& c) { c.DeleteUSBFile = deleteAfter->isChecked() && twin && twin->isChecked(); });

  const AdminPrompter prompter = context.prompter;
  QObject::connect(choose, &QPushButton::clicked, panel, [prompter, path] {
    // An empty result leaves the old path in place. A chosen folder goes only into the edit, and
    // reaches the configuration when the binder stores it.
    if (const QString folder = prompter.chooseFolder(QStringLiteral("请选择目录")); !folder.isEmpty()) {
      path->setText(folder);
    }
  });
  auto rule = [monitor, path, choose] {
    path->setEnabled(monitor->isChecked());
    choose->setEnabled(monitor->isChecked());
  };
  QObject::connect(monitor, &QCheckBox::toggled, panel, rule);
  // The toggled signal fires only on a change. Loading "off" into a box that is already unticked
  // sends none, so the rule must also run after loading.
  context.afterLoad(rule);

  auto* grid = new QGridLayout(panel);
  grid->addWidget(monitor, 0, 0, 1, 3);
  grid->addWidget(path, 1, 0, 1, 2);
  grid->addWidget(choose, 1, 2);
  grid->addWidget(mode, 2, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("定时导入间隔："), panel), 3, 0);
  grid->addWidget(minutes, 3, 1);
  grid->addWidget(deleteAfter, 4, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  // The empty row 5 takes the spare height and keeps the controls at the top.
  grid->setRowStretch(5, 1);
  grid->setColumnMinimumWidth(1, 400);
  return panel;
}
