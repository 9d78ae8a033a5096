/*
 * Drives the settings dialog through its real widgets and checks what reaches ClientConfig, the
 * operation log and the files on disk. A typical test seeds the configuration, calls open(),
 * unlocks the protected groups if it needs them, works the controls and ends with "确定" or "取消"; a
 * second open() shows what a later session would see. Child dialogs take their steps from script
 * in the order queued, so a step has to be queued before the click or key that opens its dialog.
 * Photo list, colour schemes and printer bindings live outside the fixture and outlast a test.
 */
#include "ServicePaperSizeKey.h"
#include "AdminTestSupport.h"

#include "ColorTemplateList.h"
#include "ExtraCostCatalogue.h"
#include "LevelsHistogram.h"
#include "PhotoList.h"
#include "PhotoRecord.h"
#include "PrinterBindings.h"
#include "TfrmConfig.h"
#include "ThumbTemplates.h"
#include "UserInfo.h"

#include "MessageTarget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Four fixed printers, two of them with a Mitsubishi driver, so tests can predict list positions
// and what a brand filter leaves. Nothing can be printed: beginDocument returns null.
class FakePrinters final : public PrinterBackend {
public:
  // The order matters: the binding test ticks row 0 and expects "CP-D70 A".
  [[nodiscard]] QStringList printerNames() const override {
    return {QStringLiteral("CP-D70 A"), QStringLiteral("CP-D70 B"), QStringLiteral("DS620"), QStringLiteral("Receipt")};
  }
  [[nodiscard]] QString defaultPrinterName() const override { return QStringLiteral("DS620"); }
  bool setDefaultPrinter(const QString&) override { return true; }
  // Driver and printer name differ on purpose of the filter: "CP-D70 A" gives "Mitsubishi
  // CP-D70DW", while "Receipt" gives "DNP Receipt".
  [[nodiscard]] QString driverName(const QString& printer) const override {
    return printer.startsWith(QStringLiteral("CP")) ? QStringLiteral("Mitsubishi CP-D70DW") : QStringLiteral("DNP ") + printer;
  }
  [[nodiscard]] QList<PaperForm> paperForms(const QString&) const override {
    return {{QStringLiteral("4x6"), 256, QSize(1016, 1524), QStringLiteral("w288h432")}};
  }
  [[nodiscard]] std::unique_ptr<IPrintDocument> beginDocument(const QString&, const QString&, int, const QString&) override {
    return nullptr;
  }
};

class TfrmConfigTest : public AdminTest {
protected:
  void SetUp() override {
    // Has to come first: the base loads the configuration, and a load after the edit could replace
    // these names.
    AdminTest::SetUp();
    // Installed printers, so opening the dialog has no default printer to fill in.
    EditClientConfig([](TClientConfig& c) {
      c.BookMark.BookMarkPrint = QStringLiteral("DS620");
      c.ThumbPrintData.ThumbPrintName = QStringLiteral("DS620");
    });
  }
  // Opens the password-protected groups the way an operator does, with Shift+Alt+F1. The step goes
  // to the back of the queue, so call this before queuing steps for later dialogs; otherwise the
  // password prompt would be given one of those.
  void unlock(QWidget& dialog) {
    script.dialogs.push_back([](QDialog& prompt) { return typeAndClick(prompt, {{"edtPassword", QStringLiteral("583")}}, "btnOk"); });
    QTest::keyClick(&dialog, Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier);
  }
  // Builds a dialog on the fake services and shows it. The service callbacks capture the fixture,
  // so the dialog must not outlive the test body. Controls are filled from the configuration,
  // which is why tests edit that before calling this.
  std::unique_ptr<TfrmConfig> open() {
    SettingsServices services;
    services.printers = std::make_shared<FakePrinters>();
    services.storeScrap = [this](const ScrapEntry& entry) {
      scraps.append(entry);
      return true;
    };
    // Answers inside the call itself, so the reply is already on its way to the target when the
    // request returns and no server is involved.
    services.request = [this](MessageTarget* target, RequestKind kind, const QString& parameters) {
      requests.append(parameters);
      EXPECT_EQ(kind, RequestKind::ScrapRecord);
      target->send(WindowMessage::WM_HTTP_REPLY, 1, MessagePayload::fromText(QStringLiteral("{\"code\":1}")));
    };
    services.scrapPauseMs = 1;
    auto dialog = std::make_unique<TfrmConfig>(script.prompter(), services);
    dialog->show();
    return dialog;
  }
  // A missing widget is reported by name and then returned as null; callers dereference the result
  // directly, so the name in the failure text is what explains a crash that follows.
  template <class T>
  static T* find(QWidget& dialog, const QString& name) {
    T* widget = dialog.findChild<T*>(name);
    EXPECT_TRUE(widget) << name.toStdString();
    return widget;
  }
  // Price edits are named by group and index: "grpPrice" with tag 8 is "grpPrice_8" and belongs to
  // Price[8].
  static QLineEdit* price(QWidget& dialog, const char* group, int tag) {
    return find<QLineEdit>(dialog, QLatin1String(group) + QStringLiteral("_%1").arg(tag));
  }
  static void save(QWidget& dialog) { find<QPushButton>(dialog, QStringLiteral("btnSave"))->click(); }

  // What the dialog handed to the fake services, in call order: the entries for the local store
  // and the parameter text of the web requests.
  QList<ScrapEntry> scraps;
  QStringList requests;
};

// Two kinds of change meet here: the extra cost is written as soon as its editor closes, while the
// check box waits for "确定" and is lost on "取消".
TEST_F(TfrmConfigTest, CancelKeepsAnAddedExtraCostButDropsEveryControlChange) {
  auto dialog = open();
  find<QCheckBox>(*dialog, QStringLiteral("chkAutoRun"))->setChecked(false);
  // The extra cost group is locked at first, and a click on a disabled button does nothing.
  unlock(*dialog);
  script.dialogs.push_back([](QDialog& editor) {
    return typeAndClick(editor, {{"edtName", QStringLiteral("相框")}, {"edtPrice", QStringLiteral("20")}}, "btnOk");
  });
  find<QPushButton>(*dialog, QStringLiteral("btnAddExtraCost"))->click();
  find<QPushButton>(*dialog, QStringLiteral("btnCancel"))->click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_TRUE(ClientConfig().AutoRun);
  ASSERT_EQ(ClientConfig().ExtraCosts.size(), 1);
  TExtaCostArray onDisk;
  LoadExtraCosts(onDisk, path(QStringLiteral("ExtraCost.dat")));
  ASSERT_EQ(onDisk.size(), 1);
  EXPECT_EQ(onDisk[0].name, QStringLiteral("相框"));
  // AutoRun is also looked up in the file, so a write that bypassed the configuration in memory
  // would show.
  EXPECT_FALSE(configDatText().contains(QStringLiteral("AutoRun=0")));
}

// Ticking the first box alone is saved as false, so both boxes come back unticked; with both
// ticked the setting is true and both come back ticked.
TEST_F(TfrmConfigTest, DeletingOriginalsNeedsBothBoxes) {
  for (const bool both : {false, true}) {
    auto dialog = open();
    find<QCheckBox>(*dialog, QStringLiteral("chkDeleteusb"))->setChecked(true);
    find<QCheckBox>(*dialog, QStringLiteral("chkautodelete1"))->setChecked(both);
    save(*dialog);
    EXPECT_EQ(ClientConfig().DeleteUSBFile, both);
    // Filled from the configuration just saved, although the first dialog still exists.
    auto again = open();
    EXPECT_EQ(find<QCheckBox>(*again, QStringLiteral("chkDeleteusb"))->isChecked(), both);
    EXPECT_EQ(find<QCheckBox>(*again, QStringLiteral("chkautodelete1"))->isChecked(), both);
  }
}

TEST_F(TfrmConfigTest, AutoLoginUnticksAndDisablesTheLoginWindowAtStart) {
  // Starts ticked, so that the automatic untick below is a visible change.
  EditClientConfig([](TClientConfig& c) { c.ShowLogin = true; });
  auto dialog = open();
  auto* showLogin = find<QCheckBox>(*dialog, QStringLiteral("chkShowLogin"));
  EXPECT_TRUE(showLogin->isChecked());
  EXPECT_TRUE(showLogin->isEnabled());
  find<QCheckBox>(*dialog, QStringLiteral("chkAutoLogin"))->click();
  EXPECT_FALSE(showLogin->isChecked());
  EXPECT_FALSE(showLogin->isEnabled());
  // Printing photos automatically and printing only the download receipt exclude each other.
  auto* only = find<QCheckBox>(*dialog, QStringLiteral("chkOnlyPrintDownloadReceipt"));
  auto* autoPhoto = find<QCheckBox>(*dialog, QStringLiteral("chkAutoPrintPhoto"));
  autoPhoto->setChecked(true);
  EXPECT_FALSE(only->isEnabled());
  // Unticked before the reverse direction is tried, so that it starts with neither box chosen.
  autoPhoto->setChecked(false);
  only->setChecked(true);
  EXPECT_FALSE(autoPhoto->isEnabled());
}

TEST_F(TfrmConfigTest, SavingLogsEachChangedValueInItsWording) {
  EditClientConfig([](TClientConfig& c) { c.Price[8] = 10; });
  auto dialog = open();
  price(*dialog, "grpPrice", 8)->setText(QStringLiteral("12"));
  // 300 does not fit in 8 bits: 300 - 256 = 44, the number expected in the log line for A6.
  price(*dialog, "grpPrice", 5)->setText(QStringLiteral("300"));  // keeps the low 8 bits
  price(*dialog, "grpNotPrintPrice", 0)->setText(QString());        // empty charges 10
  find<QComboBox>(*dialog, QStringLiteral("cbbPaper"))->setCurrentIndex(8);
  // Entries made before the save are cut off by count, which leaves the lines the save itself
  // wrote.
  const QStringList before = logActions();
  save(*dialog);
  QStringList logged = logActions().mid(before.size());
  EXPECT_TRUE(logged.contains(QStringLiteral("照片打印价格：证件照 ：10 -> 12"))) << logged.join(u'\n').toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("照片打印价格：A6：0 -> 44"))) << logged.join(u'\n').toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("默认打印尺寸：6 x 8 -> 自定义"))) << logged.join(u'\n').toStdString();
  EXPECT_EQ(ClientConfig().Price[8], 12);
  // The emptied price is stored as 10 but adds no log line, since that is no change from its
  // earlier value.
  EXPECT_EQ(ClientConfig().NotPrintPrice[0], 10);
  EXPECT_EQ(ClientConfig().PrintPage, 8);
  // Nothing else changed, so nothing else is logged.
  EXPECT_EQ(logged.size(), 3) << logged.join(u'\n').toStdString();
}

// Starts from size 0 because a fresh station is set to "6 x 8", as the previous test's log shows.
// The whole log is compared, so neither opening nor saving may add another line.
TEST_F(TfrmConfigTest, TheDefaultSizeFrom4x6ToCustomIsLoggedBySizeNames) {
  EditClientConfig([](TClientConfig& c) { c.PrintPage = 0; });
  auto dialog = open();
  find<QComboBox>(*dialog, QStringLiteral("cbbPaper"))->setCurrentIndex(8);
  save(*dialog);
  EXPECT_EQ(logActions(), QStringList{QStringLiteral("默认打印尺寸：4 x 6 -> 自定义")});
}

// The blank acts as a separator on reading but not on writing: "张 三" is added as one name, saved
// unchanged, and split into "张" and "三" when the dialog is opened again.
TEST_F(TfrmConfigTest, AnOperatorNameWithABlankIsSavedAsOneAndShownAsTwo) {
  auto dialog = open();
  // Locked until the secondary password opens the groups.
  EXPECT_FALSE(find<QWidget>(*dialog, QStringLiteral("grpPrinterName"))->isEnabled());
  unlock(*dialog);
  EXPECT_TRUE(find<QWidget>(*dialog, QStringLiteral("grpPrinterName"))->isEnabled());
  // Answers the input box that the add button opens.
  script.answers = {QStringLiteral("张 三")};
  find<QPushButton>(*dialog, QStringLiteral("btnAddPrinter"))->click();
  save(*dialog);
  EXPECT_EQ(ClientConfig().PrinterNamer, QStringLiteral("张 三"));
  // The old side of the arrow is empty because no operator was set before.
  EXPECT_TRUE(logActions().contains(QStringLiteral("打印员： -> 张 三")));
  auto again = open();
  auto* operators = find<QTreeWidget>(*again, QStringLiteral("lvPrinterName"));
  ASSERT_EQ(operators->topLevelItemCount(), 2);
  EXPECT_EQ(operators->topLevelItem(1)->text(0), QStringLiteral("三"));
  // The scrap page's operator box follows the same split and offers two names.
  EXPECT_EQ(find<QComboBox>(*again, QStringLiteral("cbbScrapoperator"))->count(), 2);
}

TEST_F(TfrmConfigTest, AWrongSecondaryPasswordKeepsTheGroupsLocked) {
  auto dialog = open();
  // unlock() would type the right password, so the step is queued by hand. The refused prompt is
  // still open at the end of the step and therefore counts as cancelled.
  script.dialogs.push_back([](QDialog& prompt) { return typeAndClick(prompt, {{"edtPassword", QStringLiteral("000")}}, "btnOk"); });
  QTest::keyClick(dialog.get(), Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(script.messages, QStringList{QStringLiteral("错误:密码错误")});
  for (const char* group : {"grpPrice", "grpNotPrintPrice", "grpPrinterName", "grpPhotographers", "grpExtraCost", "grpPrintPackage"}) {
    EXPECT_FALSE(find<QWidget>(*dialog, QLatin1String(group))->isEnabled()) << group;
  }
}

TEST_F(TfrmConfigTest, GoingBackToUploadOnImportWaitsUntilThePhotoListIsEmpty) {
  // Modes by button id, as the log lines below name them: 0 uploads after import, 1 after
  // deletion, 2 after printing.
  EditClientConfig([](TClientConfig& c) { c.FTPUploadMode = 1; });
  // One record is enough to block the way back to mode 0. The list is shared and owns the record
  // until it is cleared further down.
  PhotoList().append(std::make_unique<PhotoRecord>());
  auto dialog = open();
  auto* modes = find<QGroupBox>(*dialog, QStringLiteral("grpFTPUploadMode"))->findChild<QButtonGroup*>();
  modes->button(0)->click();
  EXPECT_EQ(script.messages, QStringList{QStringLiteral("提示:当前模式下存在未上传的照片，请删除所有照片后再修改模式！")});
  // The refused click is undone in the radio group as well, so screen and configuration agree.
  EXPECT_EQ(modes->checkedId(), 1);
  EXPECT_EQ(ClientConfig().FTPUploadMode, 1);
  // Other changes act at once, before "确定", and are logged; "取消" does not undo them.
  modes->button(2)->click();
  EXPECT_EQ(ClientConfig().FTPUploadMode, 2);
  PhotoList().clear();
  modes->button(0)->click();
  find<QPushButton>(*dialog, QStringLiteral("btnCancel"))->click();
  EXPECT_EQ(ClientConfig().FTPUploadMode, 0);
  // Two lines for two changes: the refused attempt is not logged, and "取消" adds nothing.
  EXPECT_EQ(logActions(), (QStringList{QStringLiteral("修改照片上传模式：删除后上传 -> 打印后上传"),
                                       QStringLiteral("修改照片上传模式：打印后上传 -> 导入后上传")}));
  // Still the one message from the refusal; with the list empty, mode 0 was taken without a
  // question.
  EXPECT_EQ(script.messages.size(), 1);
}

TEST_F(TfrmConfigTest, ShiftAltF2AndF3OpenTheirDialogsOnlyAfterTheSecondaryPassword) {
  auto dialog = open();
  // Makes a step that types the given password. The text is captured by copy because the step runs
  // later, when the argument is gone.
  const auto password = [](const QString& typed) {
    return [typed](QDialog& prompt) { return typeAndClick(prompt, {{"edtPassword", typed}}, "btnOk"); };
  };
  // A wrong password opens nothing.
  script.dialogs.push_back(password(QStringLiteral("1")));
  QTest::keyClick(dialog.get(), Qt::Key_F2, Qt::ShiftModifier | Qt::AltModifier);
  // Empty means the prompt did come up and used its step.
  EXPECT_TRUE(script.dialogs.empty());
  EXPECT_EQ(script.messages, QStringList{QStringLiteral("错误:密码错误")});

  // F2: the printer brand filter, saved by its own "确定".
  script.dialogs.push_back(password(QStringLiteral("583")));
  // Queued behind the password, since the prompt is shown first and takes the front step. The name
  // check makes sure that F2 leads to this dialog and not to another one.
  script.dialogs.push_back([](QDialog& filter) {
    EXPECT_EQ(filter.objectName(), QStringLiteral("TfrmPrintDefine"));
    filter.findChild<QCheckBox*>(QStringLiteral("chkEnablePrintDefine"))->setChecked(true);
    return typeAndClick(filter, {}, "btnSave");
  });
  QTest::keyClick(dialog.get(), Qt::Key_F2, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(script.dialogs.empty());
  EXPECT_TRUE(ClientConfig().PrintDefine.EnabledDefine);

  // F3: one ID photo per selected photo, saved at once even when the settings are cancelled.
  script.dialogs.push_back(password(QStringLiteral("583")));
  script.dialogs.push_back([](QDialog& only) {
    EXPECT_EQ(only.windowTitle(), QStringLiteral("缩略图打印设置"));
    only.findChild<QCheckBox*>(QStringLiteral("chkOnlyOneThumb"))->setChecked(true);
    screenshot(only, QStringLiteral("TfrmThumbPrintSet"));
    return typeAndClick(only, {}, "btnOk");
  });
  QTest::keyClick(dialog.get(), Qt::Key_F3, Qt::ShiftModifier | Qt::AltModifier);
  find<QPushButton>(*dialog, QStringLiteral("btnCancel"))->click();
  EXPECT_TRUE(ClientConfig().OnlyOneThumb);
  // Resets the flag in memory only to load it again: true afterwards can come only from storage.
  EditClientConfig([](TClientConfig& c) { c.OnlyOneThumb = false; });
  LoadConfig();
  EXPECT_TRUE(ClientConfig().OnlyOneThumb);  // it was stored
}

TEST_F(TfrmConfigTest, ADoubleClickedOperatorIsRenamedThroughTheOneLineEditor) {
  // Names are kept in one comma-separated string and shown as one row each.
  EditClientConfig([](TClientConfig& c) { c.PrinterNamer = QStringLiteral("小王,小李"); });
  auto dialog = open();
  // The operators' group has to be enabled, since a disabled widget ignores the mouse.
  unlock(*dialog);
  auto* operators = find<QTreeWidget>(*dialog, QStringLiteral("lvPrinterName"));
  ASSERT_EQ(operators->topLevelItemCount(), 2);
  // Aims at the middle of the row. visualItemRect is in viewport coordinates, so the events go to
  // the viewport and not to the tree itself.
  const auto doubleClick = [operators](int row) {
    QTreeWidgetItem* item = operators->topLevelItem(row);
    const QRect at = operators->visualItemRect(item);
    // The view opens an editor only for the row the double click's own press hit.
    QTest::mousePress(operators->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(operators->viewport(), Qt::LeftButton, {}, at.center());
  };
  // An empty name is refused and the editor stays open; "取消" keeps the old name.
  script.dialogs.push_back([](QDialog& edit) {
    EXPECT_EQ(edit.objectName(), QStringLiteral("TfrmEdit"));
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("修改打印员"));
    EXPECT_EQ(edit.findChild<QLineEdit*>(QStringLiteral("edtInfo"))->text(), QStringLiteral("小李"));
    EXPECT_EQ(typeAndClick(edit, {{"edtInfo", QString()}}, "btnSave"), int(QDialog::Rejected));
    // Tells a refusal that leaves the editor open from one that closed it; the result is Rejected
    // in both cases.
    EXPECT_TRUE(edit.isVisible());
    return typeAndClick(edit, {}, "btnCancel");
  });
  doubleClick(1);
  EXPECT_EQ(operators->topLevelItem(1)->text(0), QStringLiteral("小李"));
  script.dialogs.push_back([](QDialog& edit) {
    screenshot(edit, QStringLiteral("TfrmEdit"));
    return typeAndClick(edit, {{"edtInfo", QStringLiteral("小张")}}, "btnSave");
  });
  doubleClick(1);
  EXPECT_TRUE(script.dialogs.empty());
  save(*dialog);
  // The renamed row keeps its place, so the names are joined in the old order.
  EXPECT_EQ(ClientConfig().PrinterNamer, QStringLiteral("小王,小张"));
}

// Bindings are indexed by paper size, 2 for 6x8 and 0 for 4x6, and the button's number picks the
// size. "Replaces" means that the ticked rows become the whole list for that size, while other
// sizes keep theirs.
TEST_F(TfrmConfigTest, TheBindingDialogFor6x8TicksExactlyTheBoundPrintersAndReplacesThem) {
  {
    // Direct access to the bindings needs this lock. The block releases it before the dialog
    // opens, so code behind the dialog can take it; later checks use the snapshot instead.
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings()[2].Printers = {QStringLiteral("CP-D70 B")};
    PrinterBindings()[0].Printers = {QStringLiteral("DS620")};
  }
  auto dialog = open();
  find<QCheckBox>(*dialog, QStringLiteral("chkBingPrint"))->setChecked(true);
  dialog->showPanel(QStringLiteral("pnlPrintBind"));
  script.dialogs.push_back([this](QDialog& list) {
    auto* printers = list.findChild<QListWidget*>(QStringLiteral("lvPrinter"));
    QStringList ticked;
    for (int i = 0; i < printers->count(); ++i) {
      if (printers->item(i)->checkState() == Qt::Checked) {
        ticked.append(printers->item(i)->text());
      }
    }
    EXPECT_EQ(printers->count(), 4);
    EXPECT_EQ(ticked, QStringList{QStringLiteral("CP-D70 B")});
    screenshot(list, QStringLiteral("TfrmPrinterList"));
    // Row 0 is "CP-D70 A". Together with the row already ticked this gives A, B: the order of the
    // list, not the order of ticking.
    printers->item(0)->setCheckState(Qt::Checked);
    return typeAndClick(list, {}, "btnOk");
  });
  find<QPushButton>(*dialog, QStringLiteral("btnPrinterList2"))->click();
  EXPECT_EQ(PrinterBindingsSnapshot()[2].Printers, (QStringList{QStringLiteral("CP-D70 A"), QStringLiteral("CP-D70 B")}));
  EXPECT_EQ(PrinterBindingsSnapshot()[0].Printers, QStringList{QStringLiteral("DS620")});

  // With the brand filter on, only matching drivers are offered.
  EditClientConfig([](TClientConfig& c) { c.PrintDefine = {true, QStringLiteral("mitsubishi")}; });
  script.dialogs.push_back([](QDialog& list) {
    EXPECT_EQ(list.findChild<QListWidget*>(QStringLiteral("lvPrinter"))->count(), 2);
    // Leaves the list without applying anything; the row count was the point of opening it.
    return int(QDialog::Rejected);
  });
  find<QPushButton>(*dialog, QStringLiteral("btnPrinterList2"))->click();
}

// Sends a text with a quote, brackets, a semicolon and dashes through both ways out of the scrap
// page, the local store and the web request, and expects the characters to arrive as typed.
TEST_F(TfrmConfigTest, AScrapDescriptionWithAnApostropheIsStoredAndSentUnchanged) {
  // Station registered, user logged in and an operator present: the state this test sets up before
  // it expects the upload button to be enabled.
  EditClientConfig([](TClientConfig& c) {
    c.Registered = true;
    c.PrinterNamer = QStringLiteral("小王");
  });
  EditUserInfo([](TUserInfo& u) {
    u.LoggedIn = true;
    u.mid = QStringLiteral("m1");
  });
  auto dialog = open();
  dialog->showPanel(QStringLiteral("pnlScrapData"));
  auto* upload = find<QPushButton>(*dialog, QStringLiteral("btnUploadScrapData"));
  ASSERT_TRUE(upload->isEnabled());
  // The first click has no description and stops at the message; the counts further down show that
  // it stored and sent nothing.
  upload->click();
  EXPECT_EQ(script.messages, QStringList{QStringLiteral("提示:报废描述信息不允许为空")});
  // 6 x 8 is filled before 4 x 6 to show that the order of entry does not matter: entries go out
  // by size index, 0 and then 2. Sizes left untouched produce no entry.
  find<QSpinBox>(*dialog, QStringLiteral("edtScrap2"))->setValue(3);
  find<QSpinBox>(*dialog, QStringLiteral("edtScrap0"))->setValue(1);
  find<QLineEdit>(*dialog, QStringLiteral("edtScrapDesc"))->setText(QStringLiteral("卡纸'); drop table Scrap;--"));
  upload->click();
  ASSERT_EQ(scraps.size(), 2);
  EXPECT_EQ(scraps[0].Paper, 0);  // "4 x 6" goes first, then "6 x 8"
  EXPECT_EQ(scraps[1].Paper, 2);
  EXPECT_EQ(scraps[1].ScrapCount, 3);
  EXPECT_EQ(scraps[1].Desc, QStringLiteral("卡纸'); drop table Scrap;--"));
  EXPECT_EQ(scraps[1].PrinterName, QStringLiteral("小王"));
  EXPECT_TRUE(scraps[1].Date.endsWith(QStringLiteral(" 00:00:00")));
  ASSERT_EQ(requests.size(), 2);
  // The Chinese characters are percent-encoded as UTF-8, 卡 as E5 8D A1 and 纸 as E7 BA B8, while
  // the quote, bracket, semicolon and blanks stay plain.
  EXPECT_TRUE(requests[1].startsWith(kServicePaperSizeKey +
                                     QStringLiteral("=6 x 8&count=3&desc=%E5%8D%A1%E7%BA%B8'); drop table")));
  // The reply text from the fake request is shown as it came.
  EXPECT_EQ(find<QLabel>(*dialog, QStringLiteral("lblDesc"))->text(), QStringLiteral("上传结果：{\"code\":1}"));
  EXPECT_TRUE(logActions().contains(QStringLiteral("报废统计写入本地数据库")));
}

TEST_F(TfrmConfigTest, TheColourPageEditsANewSchemeInMemoryAndPreviewsIt) {
  auto dialog = open();
  dialog->showPanel(QStringLiteral("pnlColor"));
  // The name for the new scheme, taken by the input box behind the add button.
  script.answers = {QStringLiteral("暖色")};
  find<QPushButton>(*dialog, QStringLiteral("btnAddColor"))->click();
  ASSERT_EQ(ColorTemplates().count(), 1);
  EXPECT_EQ(logActions(), QStringList{QStringLiteral("新增色彩方案：暖色")});
  // Taken after the scheme exists and before it is edited, so a difference later comes from the
  // two values and not from adding the scheme.
  const QImage before = find<QLabel>(*dialog, QStringLiteral("imgDest"))->pixmap().toImage();
  find<QSpinBox>(*dialog, QStringLiteral("edtBright"))->setValue(40);
  find<QSpinBox>(*dialog, QStringLiteral("edtShadow"))->setValue(20);
  // No save has been clicked yet: each spin box writes straight into the scheme in memory.
  EXPECT_EQ(ColorTemplates().at(0)->Bright, 40);
  EXPECT_EQ(ColorTemplates().at(0)->RGBLevels.Shadow, 20);
  EXPECT_NE(find<QLabel>(*dialog, QStringLiteral("imgDest"))->pixmap().toImage(), before);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("ColorTemplate.xml"))));  // written only by "保存方案"
  find<QPushButton>(*dialog, QStringLiteral("btnSaveColor"))->click();
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("ColorTemplate.xml"))));
  // The only scheme is not deleted.
  find<QPushButton>(*dialog, QStringLiteral("btnDelColor"))->click();
  EXPECT_EQ(ColorTemplates().count(), 1);
  // The schemes are shared by the process; one left here would upset the next test that counts
  // from an empty list.
  ColorTemplates().clear();
}

// Checks the two directions against each other: midtonesX turns a gamma into a marker position,
// gammaAt turns the position back. A larger gamma lies further left: with shadow 0 and highlight
// 255, 9.99 is at 6, 1.0 at 134 and 0.01 at 257.
TEST(LevelMarkersTest, MidtonesMarkerAndDragAgree) {
  const struct {
    int shadow, highlight;
    double gamma;
    int x;
  } cases[] = {{0, 255, 1.0, 134}, {0, 255, 9.99, 6}, {10, 200, 0.5, 157}, {0, 255, 0.01, 257}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelMarkers::midtonesX(c.shadow, c.highlight, c.gamma), c.x) << c.gamma;
    // The row with gamma 0.01 is checked in one direction only. The others allow 0.05, because a
    // whole-number position cannot carry the exact gamma.
    if (c.gamma > 0.01) {
      EXPECT_NEAR(LevelMarkers::gammaAt(c.x, c.shadow, c.highlight), c.gamma, 0.05) << c.gamma;
    }
  }
}

TEST_F(TfrmConfigTest, ScreenshotsOfEveryPanel) {
  auto dialog = open();
  dialog->showPanel(QStringLiteral("pnlColor"));
  // Gives the colour page a scheme to show in its picture.
  script.answers = {QStringLiteral("标准")};
  find<QPushButton>(*dialog, QStringLiteral("btnAddColor"))->click();
  const QStringList panels{QStringLiteral("pnlSystem"),   QStringLiteral("pnlPrice"),    QStringLiteral("pnlMonitor"),
                           QStringLiteral("pnlPrintInfo"), QStringLiteral("pnlPrintBind"), QStringLiteral("pnlPosPrint"),
                           QStringLiteral("pnlPosAdInfo"), QStringLiteral("pnlBookmark"), QStringLiteral("pnlCard"),
                           QStringLiteral("pnlColor"),     QStringLiteral("pnlother"),    QStringLiteral("pnlScrapData")};
  for (const QString& panel : panels) {
    dialog->showPanel(panel);
    // Stops at the first panel that does not appear, as its picture would show the wrong page.
    // isVisible also depends on the parents, so the dialog has to be on screen.
    ASSERT_TRUE(find<QWidget>(*dialog, panel)->isVisible()) << panel.toStdString();
    // A panel's navigation button is named after the panel, for example "btnFrame_pnlColor".
    EXPECT_TRUE(find<QPushButton>(*dialog, QStringLiteral("btnFrame_") + panel)->isVisible()) << panel.toStdString();
    screenshot(*dialog, QStringLiteral("TfrmConfig_") + panel);
  }
  ColorTemplates().clear();
}

TEST_F(TfrmConfigTest, IdPhotoTemplatesAreAddedSavedAndDeletedInTheirFileAtOnce) {
  auto dialog = open();
  dialog->showPanel(QStringLiteral("pnlCard"));
  auto* chooser = find<QComboBox>(*dialog, QStringLiteral("cbbTemplat"));
  ASSERT_EQ(chooser->count(), 1);  // a fresh station gets the default template
  // Reads the six boxes in a fixed order: left, top, width, height, vertical margin, horizontal
  // margin. The checks below rely on those positions.
  const auto edits = [&] {
    QList<int> values;
    for (const char* name : {"edtThumbleft", "edtThumbTop", "edtThumbWidth", "edtThumbHeight", "edtVerticalMargin",
                             "edtHorizontalMargin"}) {
      values.append(find<QSpinBox>(*dialog, QLatin1String(name))->value());
    }
    return values;
  };
  // Reads the file anew on each call, so its result shows what was written and not what the dialog
  // holds.
  const auto onDisk = [this] { return LoadThumbTemplates(ThumbTemplatePath(), ClientConfig().ThumbPrintData); };

  script.answers = {QStringLiteral("一寸")};
  find<QPushButton>(*dialog, QStringLiteral("btnAddTemplate"))->click();
  EXPECT_EQ(chooser->currentText(), QStringLiteral("一寸"));
  EXPECT_EQ(edits(), (QList<int>{2, 2, 30, 40, 2, 2}));
  // Two already, the default and the new one, before the save button was touched.
  ASSERT_EQ(onDisk().size(), 2);

  find<QSpinBox>(*dialog, QStringLiteral("edtThumbWidth"))->setValue(25);
  find<QSpinBox>(*dialog, QStringLiteral("edtVerticalMargin"))->setValue(3);
  find<QPushButton>(*dialog, QStringLiteral("btnSaveTemplate"))->click();
  // The structure ends with the horizontal and then the vertical margin, the reverse of edits():
  // the 3 typed into the vertical box is the last value here.
  EXPECT_EQ(onDisk().at(1), (TThumbTemplate{QStringLiteral("一寸"), 2, 2, 25, 40, 2, 3}));
  chooser->setCurrentIndex(0);
  // Position 2 is the width, so switching templates reloads the boxes; the 25 typed for the other
  // template is not carried over.
  EXPECT_EQ(edits().at(2), ClientConfig().ThumbPrintData.ThumbSizeWidth);
  // Back to the new template, because saving stores the index chosen at that moment.
  chooser->setCurrentIndex(1);
  screenshot(*dialog, QStringLiteral("TfrmConfig_pnlCard_templates"));

  // "确定" keeps the chosen template for the ID-photo dialog.
  save(*dialog);
  EXPECT_EQ(ClientConfig().ThumbTemplateIndex, 1);

  auto again = open();
  auto* reopened = find<QComboBox>(*again, QStringLiteral("cbbTemplat"));
  EXPECT_EQ(reopened->currentText(), QStringLiteral("一寸"));
  find<QPushButton>(*again, QStringLiteral("btnDelTemplate"))->click();
  // The first click leaves just the default template, so this one is ignored; the log accordingly
  // ends with a single deletion.
  find<QPushButton>(*again, QStringLiteral("btnDelTemplate"))->click();  // the last one stays
  ASSERT_EQ(onDisk().size(), 1);
  EXPECT_EQ(reopened->count(), 1);
  EXPECT_EQ(logActions(), (QStringList{QStringLiteral("新增模板：一寸"), QStringLiteral("修改模板：一寸"),
                                        QStringLiteral("删除模板：一寸")}));
}

} // namespace
