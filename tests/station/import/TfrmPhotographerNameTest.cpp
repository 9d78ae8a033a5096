/*
 * Drives the dialog that asks for a photographer and a print operator through its real widgets:
 * rows are clicked, the OK button is pressed, and the ticks, the result and the saved
 * configuration are read back. The fixture finds the widgets by object name and collects the
 * dialog's messages in a list instead of showing them. That list grows over a whole test, across
 * several presses of OK and even several dialogs.
 */
#include "ImportTestSupport.h"
#include "import/TfrmPhotographerName.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class PhotographerPickerTest : public ImportTestHome {
protected:
  // The message callback keeps a pointer to the fixture, so the dialog must not outlive the test.
  // It is shown at once because clickRow() needs laid-out rows and some tests check its
  // visibility.
  std::unique_ptr<TfrmPhotographerName> make(const QString& photographers, const QString& operators) {
    auto dialog = std::make_unique<TfrmPhotographerName>(
        photographers, operators, [this](const QString& caption, const QString& text) {
          messages.append(caption + u':' + text);
        });
    dialog->show();
    return dialog;
  }

  // Gives null when no list has that object name, so renaming a widget in the dialog breaks these
  // tests.
  static QTreeWidget* list(TfrmPhotographerName& dialog, const char* name) {
    return dialog.findChild<QTreeWidget*>(QLatin1String(name));
  }

  static QStringList names(QTreeWidget* list) {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      all.append(list->topLevelItem(i)->text(0));
    }
    return all;
  }

  static QStringList ticked(QTreeWidget* list) {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->checkState(0) == Qt::Checked) {
        all.append(list->topLevelItem(i)->text(0));
      }
    }
    return all;
  }

  // The row's rectangle is in viewport coordinates and item views take their mouse events there,
  // so the click goes to the viewport and not to the list itself.
  static void clickRow(QTreeWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  static void ok(TfrmPhotographerName& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); }

  QStringList messages;
};

TEST_F(PhotographerPickerTest, ListsTheConfiguredNamesUntickedWithOneTickPerList) {
  // Commas and spaces both separate names, and neither the double separator nor the trailing comma
  // yields an empty row: three names come out.
  auto dialog = make(QStringLiteral("甲, 乙 丙,"), QStringLiteral("丁"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("摄影师名称"));
  QTreeWidget* photographers = list(*dialog, "lvPhotographerName");
  QTreeWidget* operators = list(*dialog, "lvPrinter");
  ASSERT_TRUE(photographers && operators);
  EXPECT_EQ(photographers->headerItem()->text(0), QStringLiteral("摄影师名称"));
  EXPECT_EQ(operators->headerItem()->text(0), QStringLiteral("打印员名称"));
  EXPECT_EQ(names(photographers), QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
  EXPECT_TRUE(ticked(photographers).isEmpty());

  clickRow(photographers, 0);
  clickRow(photographers, 2);
  EXPECT_EQ(ticked(photographers), QStringList({QStringLiteral("丙")}));
  clickRow(photographers, 2);
  EXPECT_EQ(ticked(photographers), QStringList({QStringLiteral("丙")})) << "clicking the ticked row keeps it";
  // Changes the tick without a mouse event, so the one-tick rule has to react to the item's change
  // and not just to clicks.
  photographers->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(ticked(photographers), QStringList({QStringLiteral("乙")})) << "ticking by keyboard unticks the others";
}

// OK checks the photographer first and stores that name before it looks at the operator. A press
// refused for want of an operator has therefore already changed the configuration.
TEST_F(PhotographerPickerTest, OkNeedsANameFromEachListAndStoresWhatIsTicked) {
  auto dialog = make(QStringLiteral("甲,乙"), QStringLiteral("丙,丁"));
  ok(*dialog);
  EXPECT_EQ(messages, QStringList({QStringLiteral("提示:请选择摄影师")}));
  EXPECT_TRUE(dialog->isVisible());

  clickRow(list(*dialog, "lvPhotographerName"), 1);
  ok(*dialog);
  EXPECT_EQ(messages.last(), QStringLiteral("提示:请选择打印员"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(ClientConfig().DefaultPhotographer, QStringLiteral("乙")) << "stored even while the dialog stays";

  clickRow(list(*dialog, "lvPrinter"), 0);
  ok(*dialog);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->photographer(), QStringLiteral("乙"));
  EXPECT_EQ(dialog->printOperator(), QStringLiteral("丙"));
  EXPECT_EQ(ClientConfig().DefaultPrinterNamer, QStringLiteral("丙"));
  // Reads the configuration back from disk, so the next two checks see what was saved and not what
  // was left in memory.
  LoadConfig();
  EXPECT_EQ(ClientConfig().DefaultPhotographer, QStringLiteral("乙")) << "saved to config.dat";
  EXPECT_EQ(ClientConfig().DefaultPrinterNamer, QStringLiteral("丙"));
}

TEST_F(PhotographerPickerTest, TheTitleBarAndEscapeDoNotCloseIt) {
  auto dialog = make(QStringLiteral("甲"), QStringLiteral("丙"));
  EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // Removing the close button does not stop other close requests, and QDialog by default rejects
  // on Escape, so both ways are tried.
  dialog->close();
  EXPECT_TRUE(dialog->isVisible());
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_TRUE(dialog->isVisible());
}

// A list without names cannot be ticked, so OK skips its check and the name stays empty, while the
// other list is still required.
TEST_F(PhotographerPickerTest, AnEmptyListAsksForNothing) {
  auto onlyPhotographers = make(QStringLiteral("甲"), QString());
  clickRow(list(*onlyPhotographers, "lvPhotographerName"), 0);
  ok(*onlyPhotographers);
  EXPECT_EQ(onlyPhotographers->result(), QDialog::Accepted);
  EXPECT_EQ(onlyPhotographers->photographer(), QStringLiteral("甲"));
  EXPECT_EQ(onlyPhotographers->printOperator(), QString());

  auto onlyOperators = make(QString(), QStringLiteral("丙"));
  ok(*onlyOperators);
  // One message in all also shows that the first dialog, which shares this list, was accepted
  // without any.
  EXPECT_EQ(messages, QStringList({QStringLiteral("提示:请选择打印员")}));
  EXPECT_TRUE(onlyOperators->isVisible());
}

} // namespace
