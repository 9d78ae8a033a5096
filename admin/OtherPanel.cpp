// pnlother: exporting composed photos and the external programs.
#include "PanelContext.h"

#include "EditableList.h"
#include "ThridProgramList.h"

#include <QGridLayout>
#include <QPushButton>

// Builds the panel without a parent for the caller to own. The check box, path and DPI choice go
// through the binder, while the program list is handed to its own editor and gets no binder entry
// here.
QWidget* BuildOtherPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlother"));
  ConfigBinder& b = context.binder;
  auto* exportBox = b.check(panel, "chkEnableExport", QStringLiteral("打印时导出合成照片"), [](auto& c) -> auto& { return c.AutoExport; });
  auto* path = b.edit(panel, "edtExportPath", [](auto& c) -> auto& { return c.ExportSavePath; });
  auto* choose = new QPushButton(QStringLiteral("选择路径"), panel);
  choose->setObjectName(QStringLiteral("btnExportPath"));
  const AdminPrompter prompter = context.prompter;
  QObject::connect(choose, &QPushButton::clicked, panel, [prompter, path] {
    // An empty result, as from a cancelled choice, keeps the path that was there.
    if (const QString folder = prompter.chooseFolder(QStringLiteral("选择文件夹")); !folder.isEmpty()) {
      path->setText(folder);
    }
  });
  // The position in this list doubles as the button id, so loading and storing both capture the
  // same list and new values need no other change.
  const QStringList dpis{QStringLiteral("300"), QStringLiteral("350"), QStringLiteral("400"), QStringLiteral("500"),
                         QStringLiteral("600")};
  QGroupBox* dpi = ConfigBinder::radioBox(panel, "grpExportDPI", QStringLiteral("合成照DPI"), dpis);
  QButtonGroup* dpiButtons = dpi->findChild<QButtonGroup*>();
  b.add(
      [dpiButtons, dpis](const TClientConfig& c) {
        // A DPI of 350 is found at index 1 and checks button 1. A value outside the list gives
        // index -1 and no button, so the selection stays as it was.
        if (QAbstractButton* button = dpiButtons->button(dpis.indexOf(QString::number(c.ExportDPI)))) {
          button->setChecked(true);
        }
      },
      [dpiButtons, dpis](TClientConfig& c) {
        // The reverse way: id 1 gives "350" and stores 350. With no button checked the id is -1,
        // which must not be used as an index, so 0 is stored.
        c.ExportDPI = quint16(dpiButtons->checkedId() >= 0 ? dpis[dpiButtons->checkedId()].toInt() : 0);
      });

  auto* programs = new QGroupBox(QStringLiteral("第三方程序设置"), panel);
  auto* list = new EditableList({QStringLiteral("lvThridProgram"), QStringLiteral("btnAddProgram"),
                                 QStringLiteral("btnDelProgram")},
                                {QStringLiteral("程序名称"), QStringLiteral("路径")}, programs);
  AttachThridProgramEditor(*list, context.prompter);
  (new QVBoxLayout(programs))->addWidget(list);

  auto* grid = new QGridLayout(panel);
  grid->addWidget(exportBox, 0, 0, 1, 2);
  grid->addWidget(path, 1, 0);
  grid->addWidget(choose, 1, 1);
  grid->addWidget(dpi, 2, 0, 1, 2);
  grid->addWidget(programs, 3, 0, 1, 2);
  // Spare height goes to the program list, the one part that gains from it.
  grid->setRowStretch(3, 1);
  return panel;
}
