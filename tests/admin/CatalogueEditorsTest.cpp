/*
 * Checks the add and delete paths of the catalogue editors and the printer brand filter by
 * clicking their real widgets. A test attaches one editor to the shared EditableList, queues a
 * step in script for the child dialog and clicks add; the outcome is then compared in the list,
 * the operation log and the file read back from disk. The step has to be queued before the click,
 * because a dialog that finds no step is cancelled.
 */
#include "AdminTestSupport.h"

#include "EditableList.h"
#include "ExtraCostCatalogue.h"
#include "ExtraCostList.h"
#include "PrintPackageCatalogue.h"
#include "PrintPackageList.h"
#include "TfrmPrintDefine.h"
#include "ThridProgramCatalogue.h"
#include "ThridProgramList.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

class CatalogueEditorsTest : public AdminTest {
protected:
  // The catalogues are emptied through free functions, so they are not tied to the fixture's
  // lifetime; without this, entries added by one test could still be there in the next.
  void TearDown() override {
    FreeThridPrograms();
    FreePrintPackages();
    AdminTest::TearDown();
  }

  // The delete button works on the current row, so a test selects before it clicks.
  static void select(EditableList& list, int row) { list.list()->setCurrentItem(list.list()->topLevelItem(row)); }

  // Rebuilt for each test with its fixture, so handlers attached by one editor do not reach
  // another. The three columns match the three cells that rows() returns below.
  EditableList list{{QStringLiteral("lv"), QStringLiteral("btnAdd"), QStringLiteral("btnDel")},
                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
};

TEST_F(CatalogueEditorsTest, ExtraCostItemsAreCheckedWrittenAtOnceAndLoggedWithTwoDecimals) {
  // The prompter keeps a pointer to script, so steps queued after this call are still seen.
  AttachExtraCostEditor(list, script.prompter());
  script.dialogs.push_back([this](QDialog& editor) {
    screenshot(editor, QStringLiteral("TfrmExtraCostEdit"));
    EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("edtPrice"))->text(), QStringLiteral("0"));
    // Rejected here means refused and still open, which lets the same step go on with the next
    // attempt.
    EXPECT_EQ(typeAndClick(editor, {{"edtName", QString()}}, "btnOk"), QDialog::Rejected);
    EXPECT_EQ(typeAndClick(editor, {{"edtName", QStringLiteral("钥匙扣")}, {"edtPrice", QString()}}, "btnOk"),
              QDialog::Rejected);
    // Only the price is typed: the name from the second attempt is still in its edit. 15.5 is then
    // shown and logged as 15.50.
    return typeAndClick(editor, {{"edtPrice", QStringLiteral("15.5")}}, "btnOk");
  });
  list.addButton()->click();
  // Two refusals, two messages: the blank name first, then the blank price. The third attempt adds
  // none.
  EXPECT_EQ(script.messages, (QStringList{QStringLiteral("提示:名称不允许为空"), QStringLiteral("提示:金额不允许为空")}));
  EXPECT_EQ(logActions(), QStringList{QStringLiteral("修改额外收费项：添加项：钥匙扣 ; 金额：15.50")});
  EXPECT_EQ(list.rows(), (QList<QStringList>{{QStringLiteral("钥匙扣"), QStringLiteral("15.50"), QString()}}));
  // Nothing was saved explicitly since the click, so finding the item in the file shows that
  // adding writes at once.
  TExtaCostArray onDisk;
  LoadExtraCosts(onDisk, path(QStringLiteral("ExtraCost.dat")));
  ASSERT_EQ(onDisk.size(), 1);
  EXPECT_DOUBLE_EQ(onDisk[0].price, 15.5);

  select(list, 0);
  list.removeButton()->click();
  EXPECT_TRUE(ClientConfig().ExtraCosts.isEmpty());
  EXPECT_EQ(logActions().last(), QStringLiteral("修改额外收费项：删除项：钥匙扣"));
}

TEST_F(CatalogueEditorsTest, DeletingTheOnlyExternalProgramLeavesARootWithoutItems) {
  AttachThridProgramEditor(list, script.prompter());
  script.chosenPath = QStringLiteral("/usr/bin/gimp");
  script.dialogs.push_back([this](QDialog& editor) {
    // The button asks the prompter for a file and gets chosenPath, the path that the log line then
    // carries.
    editor.findChild<QPushButton*>(QStringLiteral("btnFileName"))->click();
    screenshot(editor, QStringLiteral("TfrmThridprogramedit"));
    return typeAndClick(editor, {{"edtName", QStringLiteral("修图")}}, "btnOk");
  });
  list.addButton()->click();
  EXPECT_EQ(logActions(), QStringList{QStringLiteral("修改三方程序设置 ：修图; 路径： /usr/bin/gimp")});
  QList<TThridProgram> onDisk;
  LoadThridPrograms(onDisk, path(QStringLiteral("Thridprogram.xml")));
  ASSERT_EQ(onDisk.size(), 1);

  select(list, 0);
  list.removeButton()->click();
  EXPECT_EQ(logActions().last(), QStringLiteral("删除三方程序：修图"));
  const QString xml = readGbk(path(QStringLiteral("Thridprogram.xml")));
  // The tag is matched without its closing bracket, so attributes or a self-closing root also
  // pass.
  EXPECT_TRUE(xml.contains(QStringLiteral("<ThridProgram"))) << xml.toStdString();
  EXPECT_FALSE(xml.contains(QStringLiteral("<Item"))) << xml.toStdString();
  // Emptied first, so the check below sees just what this load adds and not the program read
  // earlier.
  onDisk.clear();
  LoadThridPrograms(onDisk, path(QStringLiteral("Thridprogram.xml")));
  EXPECT_TRUE(onDisk.isEmpty());
}

TEST_F(CatalogueEditorsTest, APackageOfNoCopiesForNothingIsSaved) {
  int refreshed = 0;
  AttachPrintPackageEditor(list, script.prompter(), [&refreshed] { ++refreshed; });
  script.dialogs.push_back([this](QDialog& editor) {
    screenshot(editor, QStringLiteral("TfrmPrintPackageEdit"));
    // QSpinBox clamps setValue to its range, so the zeros read back from the file also show that
    // both boxes allow 0.
    editor.findChild<QSpinBox*>(QStringLiteral("edtPrintCopies"))->setValue(0);
    editor.findChild<QSpinBox*>(QStringLiteral("edtAmount"))->setValue(0);
    return typeAndClick(editor, {{"edtName", QStringLiteral("空套餐")}}, "btnOk");
  });
  list.addButton()->click();
  // The callback runs once for one added package.
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(logActions(), QStringList{QStringLiteral("修改套餐设置 ：空套餐")});
  QList<TPrintPackage> onDisk;
  LoadPrintPackages(onDisk, path(QStringLiteral("PrintPackage.xml")));
  ASSERT_EQ(onDisk.size(), 1);
  EXPECT_EQ(onDisk[0].name, QStringLiteral("空套餐"));
  EXPECT_EQ(onDisk[0].copies, 0);
  EXPECT_EQ(onDisk[0].amount, 0);
}

// Follows one keyword through two sessions: "Mitsubishi CP" is saved as typed, comes back as the
// two rows "Mitsubishi" and "CP", and the next save joins those with a comma.
TEST_F(CatalogueEditorsTest, ABrandKeywordWithABlankComesBackAsTwoAndCancelDiscards) {
  {
    TfrmPrintDefine dialog(script.prompter());
    dialog.show();
    script.dialogs.push_back([this](QDialog& editor) {
      screenshot(editor, QStringLiteral("TfrmPrintCompanyEdit"));
      // Clicks with the keyword still empty; the refusal leaves the editor open for the second
      // try.
      EXPECT_EQ(typeAndClick(editor, {}, "btnOk"), QDialog::Rejected);
      return typeAndClick(editor, {{"edtkeyword", QStringLiteral("Mitsubishi CP")}}, "btnOk");
    });
    dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    EXPECT_EQ(script.messages, QStringList{QStringLiteral("提示:关键字不能为空")});
    dialog.findChild<QCheckBox*>(QStringLiteral("chkEnablePrintDefine"))->setChecked(true);
    screenshot(dialog, QStringLiteral("TfrmPrintDefine"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
  }
  EXPECT_TRUE(ClientConfig().PrintDefine.EnabledDefine);
  EXPECT_EQ(ClientConfig().PrintDefine.PrintKeyWord, QStringLiteral("Mitsubishi CP"));
  EXPECT_TRUE(storeText().contains(QStringLiteral("Mitsubishi CP")));

  TfrmPrintDefine again(script.prompter());
  auto* keywords = again.findChild<QTreeWidget*>(QStringLiteral("lvPrintlist"));
  ASSERT_EQ(keywords->topLevelItemCount(), 2);
  // Saving without touching anything is enough to turn the blank into a comma, since the rows are
  // what gets joined.
  again.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
  EXPECT_EQ(ClientConfig().PrintDefine.PrintKeyWord, QStringLiteral("Mitsubishi,CP"));

  TfrmPrintDefine cancelled(script.prompter());
  cancelled.findChild<QCheckBox*>(QStringLiteral("chkEnablePrintDefine"))->setChecked(false);
  cancelled.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
  // Still true from the first dialog's save: the untick went no further than the cancelled
  // dialog's check box.
  EXPECT_TRUE(ClientConfig().PrintDefine.EnabledDefine);
}

} // namespace
