// pnlSystem: start-up, import, thumbnails, scan folders, operators, photographers, slideshow,
// layout and upload modes.
#include "PanelContext.h"

#include "ClientConfig.h"
#include "EditableList.h"
#include "NameList.h"
#include "OperationLog.h"
#include "PhotoList.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// A button's id is its position in this list, and both load and store translate through the list,
// so the order can change freely. The texts must stay whole numbers that fit a quint8, because
// store converts them back into Layout.
const QStringList kLayouts{QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("4"),  QStringLiteral("8"),
                           QStringLiteral("9"),  QStringLiteral("16"), QStringLiteral("25"), QStringLiteral("36")};
// Here the position itself is the stored FTPUploadMode: 0, 1 and 2 from left to right. Reordering
// or inserting an entry would change the meaning of saved configurations and of the check for mode
// 0 in uploadModes.
const QStringList kUploadModes{QStringLiteral("导入后上传"), QStringLiteral("删除后上传"), QStringLiteral("打印后上传")};

// Packs the widgets to the left; the trailing stretch takes the leftover width. The layout comes
// back without a parent, so the caller has to pass it to addLayout, which takes ownership.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
  auto* layout = new QHBoxLayout;
  for (QWidget* widget : widgets) {
    layout->addWidget(widget);
  }
  layout->addStretch();
  return layout;
}

// Creates each control through the binder, which ties it to its configuration field, then arranges
// them and adds the rules by which one box enables another. The path buttons change only their
// edits; the configuration gets the text when the binder stores.
QGroupBox* general(PanelContext& context, QWidget* panel) {
  ConfigBinder& b = context.binder;
  auto* group = new QGroupBox(QStringLiteral("常规设置"), panel);
  // The accessor is generic so that it accepts a const configuration as well as a mutable one and
  // returns the matching kind of reference. One lambda can therefore serve both reading and
  // writing.
  auto* autoRun = b.check(group, "chkAutoRun", QStringLiteral("开机自动运行"), [](auto& c) -> auto& { return c.AutoRun; });
  auto* autoLogin = b.check(group, "chkAutoLogin", QStringLiteral("自动登录"), [](auto& c) -> auto& { return c.AutoLogin; });
  auto* showLogin = b.check(group, "chkShowLogin", QStringLiteral("启动后弹出登录窗体"), [](auto& c) -> auto& { return c.ShowLogin; });
  auto* enableLog = b.check(group, "chkEnableLog", QStringLiteral("启用系统日志"), [](auto& c) -> auto& { return c.EnableSystemLog; });
  auto* autoDelete = b.check(group, "chkAutoDelete", QStringLiteral("打印后自动删除照片"), [](auto& c) -> auto& { return c.AutoDeletePhoto; });
  auto* grapher = b.check(group, "chkEnablePhotoGrapher", QStringLiteral("启用摄影师和打印员"), [](auto& c) -> auto& { return c.EnablePhotoGrapher; });
  auto* showCut = b.check(group, "chkShowcut", QStringLiteral("缩略图上显示裁切线"), [](auto& c) -> auto& { return c.ShowCut; });
  auto* showPrinted = b.check(group, "chkShowPrinted", QStringLiteral("缩略图上显示打印标志"), [](auto& c) -> auto& { return c.ShowPrinted; });
  auto* extraCost = b.check(group, "chkEnableExtraCost", QStringLiteral("启用额外收费项"), [](auto& c) -> auto& { return c.EnableExtraCost; });
  auto* rotate = b.check(group, "chkAutoRotate", QStringLiteral("导入时自动旋转照片"), [](auto& c) -> auto& { return c.AutoRotate; });
  auto* angle = b.indexCombo(group, "cbbAutoRotateAngle", {QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")},
                             [](auto& c) -> auto& { return c.AutoRotateAngle; });
  auto* deleteOld = b.check(group, "chkDeletephoto", QStringLiteral("自动删除历史照片"), [](auto& c) -> auto& { return c.AutoDelete; });
  auto* saveDays = b.spin(group, "edtSaveday", 0, 50, [](auto& c) -> auto& { return c.PhotoSaveDay; });
  auto* framePath = b.edit(group, "edtFrame", [](auto& c) -> auto& { return c.FramePath; });
  auto* chooseFrame = new QPushButton(QStringLiteral("选择路径"), group);
  chooseFrame->setObjectName(QStringLiteral("btnFrame"));
  auto* autoFrame = b.check(group, "chkAutoUseFrame", QStringLiteral("自动套板"), [](auto& c) -> auto& { return c.AutoUseFrame; });
  auto* autoFrameName = b.edit(group, "edtAutoFrameName", [](auto& c) -> auto& { return c.AutoUseFrameName; });
  auto* chooseAutoFrame = new QPushButton(QStringLiteral("选择文件"), group);
  chooseAutoFrame->setObjectName(QStringLiteral("btnSelectFrame"));

  auto* grid = new QGridLayout(group);
  int r = 0;
  // The nine boxes take rows 0 to 8 and r goes on with 9 for the rotation line, so a box added
  // here moves the later rows down by itself.
  for (QWidget* box : {autoRun, autoLogin, showLogin, enableLog, autoDelete, grapher, showCut, showPrinted, extraCost}) {
    grid->addWidget(box, r++, 0, 1, 2);
  }
  grid->setVerticalSpacing(2);
  grid->addLayout(row({rotate, angle}), r++, 0, 1, 2);
  grid->addLayout(row({deleteOld, new QLabel(QStringLiteral("照片保留天数"), group), saveDays}), r++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("模板路径"), group), r++, 0, 1, 2);
  grid->addLayout(row({framePath, chooseFrame}), r++, 0, 1, 2);
  grid->addLayout(row({autoFrame, autoFrameName, chooseAutoFrame}), r++, 0, 1, 2);
  framePath->setMinimumWidth(150);
  autoFrameName->setMaximumWidth(90);

  // The clicks arrive after this function has returned, so the handlers keep their own copy of the
  // prompter instead of referring to a local.
  const AdminPrompter prompter = context.prompter;
  QObject::connect(chooseFrame, &QPushButton::clicked, group, [prompter, framePath] {
    // An empty answer leaves the current path as it is.
    if (const QString folder = prompter.chooseFolder(QStringLiteral("请选择目录")); !folder.isEmpty()) {
      framePath->setText(folder);
    }
  });
  QObject::connect(chooseAutoFrame, &QPushButton::clicked, group, [prompter, autoFrameName] {
    if (const QString file = prompter.chooseFile(QStringLiteral("*.png")); !file.isEmpty()) {
      autoFrameName->setText(file);
    }
  });

  // Automatic login excludes the login window: ticking it clears showLogin and greys it out. A
  // configuration with both set therefore shows only autoLogin ticked once the rule has run.
  // Unticking autoLogin enables the box again but does not bring its tick back.
  auto loginRule = [autoLogin, showLogin] {
    if (autoLogin->isChecked()) {
      showLogin->setChecked(false);
    }
    showLogin->setEnabled(!autoLogin->isChecked());
  };
  // The clicked signal comes from the user and not from setChecked, so loading does not trigger
  // this connection; the afterLoad callback below runs the rule instead.
  QObject::connect(autoLogin, &QCheckBox::clicked, group, loginRule);
  QObject::connect(enableLog, &QCheckBox::clicked, group, loginRule);
  // Makes target follow box and returns a function that applies the present state. The extra
  // function is needed because toggled is emitted only on a change: a box that is created unticked
  // and loaded unticked emits nothing, and its target would stay enabled.
  auto enables = [](QCheckBox* box, QWidget* target) {
    QObject::connect(box, &QCheckBox::toggled, target, &QWidget::setEnabled);
    return [box, target] { target->setEnabled(box->isChecked()); };
  };
  auto rotateRule = enables(rotate, angle);
  auto daysRule = enables(deleteOld, saveDays);
  // Captures by value, since the local pointers and rules are gone by the time the callback runs.
  context.afterLoad([=] {
    loginRule();
    rotateRule();
    daysRule();
  });
  return group;
}

// Two switches are nested here: autoScan enables the whole group, and locked enables the folder
// list inside it. Qt keeps the list's own state while the group is disabled. With autoScan off and
// locked ticked the list is grey, and ticking autoScan makes it usable without running lockedRule
// again.
QGroupBox* scanGroup(PanelContext& context, QWidget* panel, QCheckBox* autoScan) {
  auto* group = new QGroupBox(QStringLiteral("自动扫描设置"), panel);
  group->setObjectName(QStringLiteral("grpAutoScan"));
  auto* deleteUsb = new QCheckBox(QStringLiteral("导入后自动删除原文件"), group);
  deleteUsb->setObjectName(QStringLiteral("chkDeleteusb"));
  // Kept in the context so that code outside this function can reach the box; here it is only
  // filled from DeleteUSBFile.
  context.chkDeleteusb = deleteUsb;
  auto* locked = new QCheckBox(QStringLiteral("扫描指定文件夹"), group);
  locked->setObjectName(QStringLiteral("chkLockedScan"));
  // Unlike the two people lists, this one passes no second accessor for a default name.
  EditableList* folders = BindNameList(context, group,
                                       {"lvFolder", "btnAdd", "btndelete", QStringLiteral("文件夹名称"),
                                        QStringLiteral("输入文件夹名称"), QString()},
                                       [](TClientConfig& c) -> QString& { return c.ScanFolder; });
  // The binding only loads. LockedScan is written by the click handler below, so the store half
  // has nothing to do for it.
  context.binder.add(
      [deleteUsb, locked](const TClientConfig& c) {
        deleteUsb->setChecked(c.DeleteUSBFile);
        locked->setChecked(c.LockedScan);
      },
      [](TClientConfig&) {});
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(deleteUsb);
  layout->addWidget(locked);
  layout->addWidget(folders);
  auto scanRule = [autoScan, group] { group->setEnabled(autoScan->isChecked()); };
  auto lockedRule = [locked, folders] { folders->setEnabled(locked->isChecked()); };
  QObject::connect(autoScan, &QCheckBox::toggled, group, scanRule);
  QObject::connect(locked, &QCheckBox::toggled, group, lockedRule);
  // The scan switch acts at once, outside "确定".
  QObject::connect(locked, &QCheckBox::clicked, group, [](bool on) {
    // Tied to clicked rather than toggled: the setChecked call of a load emits toggled when the
    // tick changes, and would then write the configuration while it is being read.
    EditClientConfig([on](TClientConfig& c) { c.LockedScan = on; });
  });
  context.afterLoad([=] {
    scanRule();
    lockedRule();
  });
  return group;
}

// One builder for two lists of the same shape. The flag selects the object names, the captions and
// the pair of fields: the list of names and the default name.
QGroupBox* peopleGroup(PanelContext& context, QWidget* panel, bool operators) {
  auto* group = new QGroupBox(operators ? QStringLiteral("打印员设置") : QStringLiteral("摄影师设置"), panel);
  group->setObjectName(operators ? QStringLiteral("grpPrinterName") : QStringLiteral("grpPhotographers"));
  EditableList* list =
      operators ? BindNameList(context, group,
                               {"lvPrinterName", "btnAddPrinter", "btnDelPrinter", QStringLiteral("打印员名称"),
                                QStringLiteral("输入打印员名称"), QStringLiteral("修改打印员")},
                               [](TClientConfig& c) -> QString& { return c.PrinterNamer; },
                               [](TClientConfig& c) -> QString& { return c.DefaultPrinterNamer; })
                : BindNameList(context, group,
                               {"lvPhotographers", "btnAddPhotographers", "btnDelPhotographers",
                                QStringLiteral("摄影师名称"), QStringLiteral("输入摄影师名称"), QStringLiteral("修改摄影师")},
                               [](TClientConfig& c) -> QString& { return c.Photographers; },
                               [](TClientConfig& c) -> QString& { return c.DefaultPhotographer; });
  (new QVBoxLayout(group))->addWidget(list);
  // The settings dialog enables its locked groups again on Shift+Alt+F1, after the secondary
  // password.
  context.lock(group);
  return group;
}

// The binder only loads this box; the click handler writes the mode. The button ids are the mode
// numbers, in the order of kUploadModes.
QGroupBox* uploadModes(PanelContext& context, QWidget* panel) {
  QGroupBox* box = ConfigBinder::radioBox(panel, "grpFTPUploadMode", QStringLiteral("上传模式"), kUploadModes, 2);
  // The button group is looked up among the box's children, so this relies on radioBox parenting
  // it there.
  QButtonGroup* buttons = box->findChild<QButtonGroup*>();
  context.binder.add(
      [buttons](const TClientConfig& c) {
        // button() returns null for an id it does not know, so a stored mode outside the list
        // leaves the selection alone.
        if (QAbstractButton* button = buttons->button(c.FTPUploadMode)) {
          button->setChecked(true);
        }
      },
      [](TClientConfig&) {});
  const AdminPrompter prompter = context.prompter;
  // The mode acts at once; going back to "导入后上传" would strand the photos that wait for
  // their deletion or print, so it waits until the photo list is empty.
  QObject::connect(buttons, &QButtonGroup::idClicked, box, [buttons, prompter](int mode) {
    // The radio button has already moved when idClicked arrives, so the previous mode has to come
    // from the configuration. It is copied into an int because the log line needs it after the
    // edit.
    const int old = ClientConfig().FTPUploadMode;
    if (mode == old) {
      return;
    }
    // Only the way back to mode 0 is guarded. With photos in the list, going from 2 to 0 shows the
    // message and selects button 2 again, while going from 1 to 2 is carried out.
    if (mode == 0 && !PhotoList().isEmpty()) {
      prompter.message(QStringLiteral("提示"),
                       QStringLiteral("当前模式下存在未上传的照片，请删除所有照片后再修改模式！"));
      // setChecked does not emit idClicked, so moving the selection back does not run this handler
      // again.
      buttons->button(old)->setChecked(true);
      return;
    }
    EditClientConfig([mode](TClientConfig& c) { c.FTPUploadMode = quint8(mode); });
    // Logged here because "确定" would not report it: the binding stores nothing for this field, so
    // the comparison in onSave finds no difference. value() gives an empty text for a mode outside
    // the list, where indexing would assert.
    AddLog(QStringLiteral("修改照片上传模式：") + kUploadModes.value(old) + QStringLiteral(" -> ") + kUploadModes.value(mode),
           QString(), 1);
  });
  return box;
}

} // namespace

// Creates the controls as children of the panel, then spreads them over three columns. The panel
// is returned without a parent, and the settings dialog's page stack takes it over. Its object
// name matters, as the dialog finds panels by it.
QWidget* BuildSystemPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlSystem"));
  ConfigBinder& b = context.binder;

  // Built before the scan group, which needs this box to follow its state.
  auto* autoScan = b.check(panel, "chkAutoScan", QStringLiteral("启用自动扫描U盘"), [](auto& c) -> auto& { return c.AutoScan; });
  QGroupBox* scan = scanGroup(context, panel, autoScan);

  QGroupBox* layouts = ConfigBinder::radioBox(panel, "grpLayout", QStringLiteral("幅面设置"), kLayouts, 4);
  QButtonGroup* layoutButtons = layouts->findChild<QButtonGroup*>();
  b.add(
      [layoutButtons](const TClientConfig& c) {
        // Translates the value to a position: 16 is found at index 5, so button 5 is checked. A
        // value not in the list, such as 6, gives -1 and checks nothing.
        const int index = kLayouts.indexOf(QString::number(c.Layout));
        if (index >= 0) {
          layoutButtons->button(index)->setChecked(true);
        }
      },
      [layoutButtons](TClientConfig& c) {
        // The reverse of the load: id 5 gives "16" and stores 16. With no button checked,
        // checkedId() is -1 and 4 is stored.
        c.Layout = quint8(layoutButtons->checkedId() >= 0 ? kLayouts[layoutButtons->checkedId()].toInt() : 4);
      });

  auto* compress = b.check(panel, "chkCompress", QStringLiteral("原图压缩后上传"), [](auto& c) -> auto& { return c.Compress; });
  auto* quality = new QComboBox(panel);
  quality->setObjectName(QStringLiteral("cbbCompress"));
  quality->addItems({QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("90")});
  // Matches by text: 80 selects index 3. A value such as 75 is not found, and the index -1 clears
  // the selection.
  b.add([quality](const TClientConfig& c) { quality->setCurrentIndex(quality->findText(QString::number(c.UpLoadScale))); },
        [quality](TClientConfig& c) {
          // Without a selection the field is left alone, so a loaded 75 survives saving unless the
          // user picks one of the offered values.
          if (quality->currentIndex() >= 0) {
            c.UpLoadScale = quality->currentText().toInt();
          }
        });
  QObject::connect(compress, &QCheckBox::toggled, quality, &QWidget::setEnabled);
  context.afterLoad([compress, quality] { quality->setEnabled(compress->isChecked()); });

  auto* preview = new QGroupBox(QStringLiteral("放大预览设置"), panel);
  preview->setObjectName(QStringLiteral("grpPreview"));
  auto* picShow = b.check(preview, "chkEnablePicShow", QStringLiteral("空闲时启用动画播放"), [](auto& c) -> auto& { return c.EnablePicShow; });
  auto* picTime = b.spin(preview, "edtPicShowTime", 1, 3600, [](auto& c) -> auto& { return c.PicShowTime; });
  QGroupBox* picMode = b.radios(preview, "grpPicShowMode", QString(),
                                {QStringLiteral("播放全部照片"), QStringLiteral("播放当前组内照片")},
                                [](auto& c) -> auto& { return c.PicShowMode; }, 1);
  auto* previewLayout = new QVBoxLayout(preview);
  previewLayout->addWidget(picShow);
  previewLayout->addLayout(row({new QLabel(QStringLiteral("空闲时间(s)"), preview), picTime}));
  previewLayout->addWidget(picMode);
  // Takes no argument and reads the box itself, so the same rule serves the toggled signal and the
  // run after loading.
  auto picRule = [picShow, picTime, picMode] {
    picTime->setEnabled(picShow->isChecked());
    picMode->setEnabled(picShow->isChecked());
  };
  QObject::connect(picShow, &QCheckBox::toggled, preview, picRule);
  context.afterLoad(picRule);

  QGroupBox* transmittal = b.radios(panel, "grpFTPTransmittalMode", QStringLiteral("传输模式"),
                                    {QStringLiteral("标准传输"), QStringLiteral("兼容传输")},
                                    [](auto& c) -> auto& { return c.FTPTransmittalMode; });

  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(4, 4, 4, 4);
  auto* first = new QVBoxLayout;
  first->addWidget(general(context, panel));
  first->addWidget(layouts);
  first->addLayout(row({compress, new QLabel(QStringLiteral("照片压缩质量"), panel), quality}));
  auto* second = new QVBoxLayout;
  second->addWidget(autoScan);
  // The stretch gives the folder list the spare height of this column. The two people groups in
  // the next column share theirs equally in the same way.
  second->addWidget(scan, 1);
  second->addWidget(uploadModes(context, panel));
  second->addWidget(transmittal);
  auto* third = new QVBoxLayout;
  third->addWidget(peopleGroup(context, panel, true), 1);
  third->addWidget(peopleGroup(context, panel, false), 1);
  third->addWidget(preview);
  grid->addLayout(first, 0, 0);
  grid->addLayout(second, 0, 1);
  grid->addLayout(third, 0, 2);
  return panel;
}
