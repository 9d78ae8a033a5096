#include "AdminTestSupport.h"

#include "ColorTemplateList.h"
#include "ExtraCostCatalogue.h"
#include "LevelsHistogram.h"
#include "PrinterBindings.h"
#include "TfrmConfig.h"
#include "UserInfo.h"

#include "MessageTarget.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

class FakePrinters final : public PrinterBackend {
public:
  [[nodiscard]] QStringList printerNames() const override {
    return {QStringLiteral("CP-D70 A"), QStringLiteral("CP-D70 B"), QStringLiteral("DS620"), QStringLiteral("Receipt")};
  }
  [[nodiscard]] QString defaultPrinterName() const override { return QStringLiteral("DS620"); }
  bool setDefaultPrinter(const QString&) override { return true; }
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
    AdminTest::SetUp();
    // Installed printers, so opening the dialog has no default printer to fill in.
    EditClientConfig([](TClientConfig& c) {
      c.BookMark.BookMarkPrint = QStringLiteral("DS620");
      c.ThumbPrintData.ThumbPrintName = QStringLiteral("DS620");
    });
  }
  void unlock(QWidget& dialog) {
    script.dialogs.push_back([](QDialog& prompt) { return typeAndClick(prompt, {{"edtPassword", QStringLiteral("583")}}, "btnOk"); });
    QTest::keyClick(&dialog, Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier);
  }
  std::unique_ptr<TfrmConfig> open() {
    SettingsServices services;
    services.printers = std::make_shared<FakePrinters>();
    services.storeScrap = [this](const ScrapEntry& entry) {
      scraps.append(entry);
      return true;
    };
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
  template <class T>
  static T* find(QWidget& dialog, const QString& name) {
    T* widget = dialog.findChild<T*>(name);
    EXPECT_TRUE(widget) << name.toStdString();
    return widget;
  }
  static QLineEdit* price(QWidget& dialog, const char* group, int tag) {
    return find<QLineEdit>(dialog, QLatin1String(group) + QStringLiteral("_%1").arg(tag));
  }
  static void save(QWidget& dialog) { find<QPushButton>(dialog, QStringLiteral("btnSave"))->click(); }

  QList<ScrapEntry> scraps;
  QStringList requests;
};

TEST_F(TfrmConfigTest, CancelKeepsAnAddedExtraCostButDropsEveryControlChange) {
  auto dialog = open();
  find<QCheckBox>(*dialog, QStringLiteral("chkAutoRun"))->setChecked(false);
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
  EXPECT_FALSE(configDatText().contains(QStringLiteral("AutoRun=0")));
}

TEST_F(TfrmConfigTest, DeletingOriginalsNeedsBothBoxes) {
  for (const bool both : {false, true}) {
    auto dialog = open();
    find<QCheckBox>(*dialog, QStringLiteral("chkDeleteusb"))->setChecked(true);
    find<QCheckBox>(*dialog, QStringLiteral("chkautodelete1"))->setChecked(both);
    save(*dialog);
    EXPECT_EQ(ClientConfig().DeleteUSBFile, both);
    auto again = open();
    EXPECT_EQ(find<QCheckBox>(*again, QStringLiteral("chkDeleteusb"))->isChecked(), both);
    EXPECT_EQ(find<QCheckBox>(*again, QStringLiteral("chkautodelete1"))->isChecked(), both);
  }
}

TEST_F(TfrmConfigTest, AutoLoginUnticksAndDisablesTheLoginWindowAtStart) {
  EditClientConfig([](TClientConfig& c) { c.ShowLogin = true; });
  auto dialog = open();
  auto* showLogin = find<QCheckBox>(*dialog, QStringLiteral("chkShowLogin"));
  EXPECT_TRUE(showLogin->isChecked());
  EXPECT_TRUE(showLogin->isEnabled());
  find<QCheckBox>(*dialog, QStringLiteral("chkAutoLogin"))->click();
  EXPECT_FALSE(showLogin->isChecked());
  EXPECT_FALSE(showLogin->isEnabled());
}

TEST_F(TfrmConfigTest, SavingLogsEachChangedValueInItsWording) {
  EditClientConfig([](TClientConfig& c) { c.Price[8] = 10; });
  auto dialog = open();
  price(*dialog, "grpPrice", 8)->setText(QStringLiteral("12"));
  price(*dialog, "grpPrice", 5)->setText(QStringLiteral("300"));  // keeps the low 8 bits
  price(*dialog, "grpNotPrintPrice", 0)->setText(QString());        // empty charges 10
  find<QComboBox>(*dialog, QStringLiteral("cbbPaper"))->setCurrentIndex(8);
  const QStringList before = logActions();
  save(*dialog);
  QStringList logged = logActions().mid(before.size());
  EXPECT_TRUE(logged.contains(QStringLiteral("照片打印价格：证件照 ：10 -> 12"))) << logged.join(u'\n').toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("照片打印价格：A6：0 -> 44"))) << logged.join(u'\n').toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("默认打印尺寸：6 x 8 -> 自定义"))) << logged.join(u'\n').toStdString();
  EXPECT_EQ(ClientConfig().Price[8], 12);
  EXPECT_EQ(ClientConfig().NotPrintPrice[0], 10);
  EXPECT_EQ(ClientConfig().PrintPage, 8);
  // Nothing else changed, so nothing else is logged.
  EXPECT_EQ(logged.size(), 3) << logged.join(u'\n').toStdString();
}

TEST_F(TfrmConfigTest, TheDefaultSizeFrom4x6ToCustomIsLoggedBySizeNames) {
  EditClientConfig([](TClientConfig& c) { c.PrintPage = 0; });
  auto dialog = open();
  find<QComboBox>(*dialog, QStringLiteral("cbbPaper"))->setCurrentIndex(8);
  save(*dialog);
  EXPECT_EQ(logActions(), QStringList{QStringLiteral("默认打印尺寸：4 x 6 -> 自定义")});
}

TEST_F(TfrmConfigTest, AnOperatorNameWithABlankIsSavedAsOneAndShownAsTwo) {
  auto dialog = open();
  // Locked until the secondary password opens the groups.
  EXPECT_FALSE(find<QWidget>(*dialog, QStringLiteral("grpPrinterName"))->isEnabled());
  unlock(*dialog);
  EXPECT_TRUE(find<QWidget>(*dialog, QStringLiteral("grpPrinterName"))->isEnabled());
  script.answers = {QStringLiteral("张 三")};
  find<QPushButton>(*dialog, QStringLiteral("btnAddPrinter"))->click();
  save(*dialog);
  EXPECT_EQ(ClientConfig().PrinterNamer, QStringLiteral("张 三"));
  EXPECT_TRUE(logActions().contains(QStringLiteral("打印员： -> 张 三")));
  auto again = open();
  auto* operators = find<QTreeWidget>(*again, QStringLiteral("lvPrinterName"));
  ASSERT_EQ(operators->topLevelItemCount(), 2);
  EXPECT_EQ(operators->topLevelItem(1)->text(0), QStringLiteral("三"));
  EXPECT_EQ(find<QComboBox>(*again, QStringLiteral("cbbScrapoperator"))->count(), 2);
}

TEST_F(TfrmConfigTest, AWrongSecondaryPasswordKeepsTheGroupsLocked) {
  auto dialog = open();
  script.dialogs.push_back([](QDialog& prompt) { return typeAndClick(prompt, {{"edtPassword", QStringLiteral("000")}}, "btnOk"); });
  QTest::keyClick(dialog.get(), Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(script.messages, QStringList{QStringLiteral("错误:密码错误")});
  for (const char* group : {"grpPrice", "grpNotPrintPrice", "grpPrinterName", "grpPhotographers", "grpExtraCost", "grpPrintPackage"}) {
    EXPECT_FALSE(find<QWidget>(*dialog, QLatin1String(group))->isEnabled()) << group;
  }
}

TEST_F(TfrmConfigTest, TheBindingDialogFor6x8TicksExactlyTheBoundPrintersAndReplacesThem) {
  {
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
    return int(QDialog::Rejected);
  });
  find<QPushButton>(*dialog, QStringLiteral("btnPrinterList2"))->click();
}

TEST_F(TfrmConfigTest, AScrapDescriptionWithAnApostropheIsStoredAndSentUnchanged) {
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
  upload->click();
  EXPECT_EQ(script.messages, QStringList{QStringLiteral("提示:报废描述信息不允许为空")});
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
  EXPECT_TRUE(requests[1].startsWith(QStringLiteral("specification=6 x 8&count=3&desc=%E5%8D%A1%E7%BA%B8'); drop table")));
  EXPECT_EQ(find<QLabel>(*dialog, QStringLiteral("lblDesc"))->text(), QStringLiteral("上传结果：{\"code\":1}"));
  EXPECT_TRUE(logActions().contains(QStringLiteral("报废统计写入本地数据库")));
}

TEST_F(TfrmConfigTest, TheColourPageEditsANewSchemeInMemoryAndPreviewsIt) {
  auto dialog = open();
  dialog->showPanel(QStringLiteral("pnlColor"));
  script.answers = {QStringLiteral("暖色")};
  find<QPushButton>(*dialog, QStringLiteral("btnAddColor"))->click();
  ASSERT_EQ(ColorTemplates().count(), 1);
  EXPECT_EQ(logActions(), QStringList{QStringLiteral("新增色彩方案：暖色")});
  const QImage before = find<QLabel>(*dialog, QStringLiteral("imgDest"))->pixmap().toImage();
  find<QSpinBox>(*dialog, QStringLiteral("edtBright"))->setValue(40);
  find<QSpinBox>(*dialog, QStringLiteral("edtShadow"))->setValue(20);
  EXPECT_EQ(ColorTemplates().at(0)->Bright, 40);
  EXPECT_EQ(ColorTemplates().at(0)->RGBLevels.Shadow, 20);
  EXPECT_NE(find<QLabel>(*dialog, QStringLiteral("imgDest"))->pixmap().toImage(), before);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("ColorTemplate.xml"))));  // written only by "保存方案"
  find<QPushButton>(*dialog, QStringLiteral("btnSaveColor"))->click();
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("ColorTemplate.xml"))));
  // The only scheme is not deleted.
  find<QPushButton>(*dialog, QStringLiteral("btnDelColor"))->click();
  EXPECT_EQ(ColorTemplates().count(), 1);
  ColorTemplates().clear();
}

TEST(LevelMarkersTest, MidtonesMarkerAndDragAgree) {
  const struct {
    int shadow, highlight;
    double gamma;
    int x;
  } cases[] = {{0, 255, 1.0, 134}, {0, 255, 9.99, 6}, {10, 200, 0.5, 157}, {0, 255, 0.01, 257}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelMarkers::midtonesX(c.shadow, c.highlight, c.gamma), c.x) << c.gamma;
    if (c.gamma > 0.01) {
      EXPECT_NEAR(LevelMarkers::gammaAt(c.x, c.shadow, c.highlight), c.gamma, 0.05) << c.gamma;
    }
  }
}

TEST_F(TfrmConfigTest, ScreenshotsOfEveryPanel) {
  auto dialog = open();
  dialog->showPanel(QStringLiteral("pnlColor"));
  script.answers = {QStringLiteral("标准")};
  find<QPushButton>(*dialog, QStringLiteral("btnAddColor"))->click();
  const QStringList panels{QStringLiteral("pnlSystem"),   QStringLiteral("pnlPrice"),    QStringLiteral("pnlMonitor"),
                           QStringLiteral("pnlPrintInfo"), QStringLiteral("pnlPrintBind"), QStringLiteral("pnlPosPrint"),
                           QStringLiteral("pnlPosAdInfo"), QStringLiteral("pnlBookmark"), QStringLiteral("pnlCard"),
                           QStringLiteral("pnlColor"),     QStringLiteral("pnlother"),    QStringLiteral("pnlScrapData")};
  for (const QString& panel : panels) {
    dialog->showPanel(panel);
    ASSERT_TRUE(find<QWidget>(*dialog, panel)->isVisible()) << panel.toStdString();
    screenshot(*dialog, QStringLiteral("TfrmConfig_") + panel);
  }
  // The ID-photo templates are not available in this build: their buttons stay disabled.
  EXPECT_FALSE(find<QPushButton>(*dialog, QStringLiteral("btnAddTemplate"))->isEnabled());
  ColorTemplates().clear();
}

} // namespace
