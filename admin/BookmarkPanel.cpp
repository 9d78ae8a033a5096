// pnlBookmark: the bookmark printer, the bookmark style and the sizes of each style.
#include "PanelContext.h"

#include "PrinterCombo.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Adds one labelled spin box that the binder has already tied to its field. The range admits
// negative offsets. A stored value outside it is clamped on load, so 12000 shows as 10000 and is
// written back as 10000 by the next store.
template <class Get>
void spinRow(PanelContext& context, QFormLayout* form, QWidget* group, const char* name, const QString& label, Get get) {
  form->addRow(label, context.binder.spin(group, name, -1000, 10000, get));
}

// Puts a browse button beside a line edit that the binder already knows, so setting its text is
// enough for the path to reach the configuration on the next store. The row has no parent until
// the form takes it.
QHBoxLayout* framePicker(PanelContext& context, QWidget* group, QLineEdit* edit) {
  auto* choose = new QPushButton(QStringLiteral("..."), group);
  choose->setFixedWidth(32);
  // The click handler runs long after this function returns, so it keeps its own copy of the
  // prompter instead of a reference to context.
  const AdminPrompter prompter = context.prompter;
  QObject::connect(choose, &QPushButton::clicked, group, [prompter, edit] {
    // A cancelled picker returns an empty string, and the old path then stays.
    if (const QString file = prompter.chooseFile(QStringLiteral("*.png")); !file.isEmpty()) {
      edit->setText(file);
    }
  });
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(choose);
  return row;
}

} // namespace

// The panel is returned without a parent, so the caller must place it in a window or delete it.
// Its controls are children of the panel or of its groups and go with it.
QWidget* BuildBookmarkPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlBookmark"));
  ConfigBinder& b = context.binder;
  auto* printer = BindPrinterCombo(context, panel, "cbbBookMarkPrint",
                                   [](TClientConfig& c) -> QString& { return c.BookMark.BookMarkPrint; }, true);
  // The position in this list is the button id, and the id is what BookMarkStyle stores.
  // Reordering the items would change the meaning of saved settings and break the rule below,
  // which tests ids 0, 1 and 2.
  QGroupBox* style = b.radios(panel, "grpBookMarkStyle", QStringLiteral("书签打印模式"),
                              {QStringLiteral("单张印刷书签"), QStringLiteral("4x6模板书签"), QStringLiteral("A4模板书签")},
                              [](auto& c) -> auto& { return c.BookMark.BookMarkStyle; });

  auto* single = new QGroupBox(QStringLiteral("单张印刷书签"), panel);
  single->setObjectName(QStringLiteral("grpSingleBookMark"));
  auto* singleForm = new QFormLayout(single);
  singleForm->addRow(b.check(single, "chkAutoPrintBookMark", QStringLiteral("打印照片时自动打印书签"),
                             [](auto& c) -> auto& { return c.BookMark.AutoPrintBookMark; }));
  singleForm->addRow(b.check(single, "chkPrintBookMarkID", QStringLiteral("打印编号"),
                             [](auto& c) -> auto& { return c.BookMark.PrintBookMarkID; }));
  spinRow(context, singleForm, single, "edtBookMarkIdTop", QStringLiteral("编号顶边距(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkIdTop; });
  spinRow(context, singleForm, single, "edtBookMarkLeft", QStringLiteral("左边距(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkRectX; });
  // Labelled as the distance from the bottom edge, as in the change log, while the two template
  // styles label theirs as the top margin.
  spinRow(context, singleForm, single, "edtBookMarkTop", QStringLiteral("底边距(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkRectY; });
  spinRow(context, singleForm, single, "edtBookMarkwidth", QStringLiteral("宽度(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkRectWidth; });
  spinRow(context, singleForm, single, "edtbookmarkheight", QStringLiteral("高度(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkRectHeight; });

  auto* on4x6 = new QGroupBox(QStringLiteral("4x6模板书签"), panel);
  on4x6->setObjectName(QStringLiteral("grp4x6BookMark"));
  auto* form4x6 = new QFormLayout(on4x6);
  form4x6->addRow(QStringLiteral("模板图片："),
                  framePicker(context, on4x6, b.edit(on4x6, "edt4x6Frame", [](auto& c) -> auto& { return c.BookMark.BookMark4x6Frame; })));
  spinRow(context, form4x6, on4x6, "edt4x6Width", QStringLiteral("宽度(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMark4x6width; });
  spinRow(context, form4x6, on4x6, "edt4x6Height", QStringLiteral("高度(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMark4x6height; });
  spinRow(context, form4x6, on4x6, "edt4x6Left", QStringLiteral("左边距(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMark4x6x; });
  spinRow(context, form4x6, on4x6, "edt4x6Top", QStringLiteral("顶边距(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMark4x6y; });

  auto* onA4 = new QGroupBox(QStringLiteral("A4模板书签"), panel);
  onA4->setObjectName(QStringLiteral("grpA4BookMark"));
  auto* formA4 = new QFormLayout(onA4);
  formA4->addRow(QStringLiteral("模板图片："),
                 framePicker(context, onA4, b.edit(onA4, "edtA4Frame", [](auto& c) -> auto& { return c.BookMark.BookMarkA4Frame; })));
  spinRow(context, formA4, onA4, "edtA4Width", QStringLiteral("宽度(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkA4RectWidth; });
  spinRow(context, formA4, onA4, "edtA4Height", QStringLiteral("高度(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkA4RectHeight; });
  spinRow(context, formA4, onA4, "edtA4Left", QStringLiteral("左边距(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkA4RectX; });
  spinRow(context, formA4, onA4, "edtA4Top", QStringLiteral("顶边距(mm)："), [](auto& c) -> auto& { return c.BookMark.BookMarkA4RectY; });

  // The binder makes the button group a child of the box, which is how it can be found here
  // without a separate return value.
  QButtonGroup* styles = style->findChild<QButtonGroup*>();
  // Leaves just the settings of the checked style usable: id 1 enables the 4x6 group and disables
  // the other two. Disabling is only visual, since the binder still loads and stores the fields of
  // disabled groups.
  auto rule = [styles, single, on4x6, onA4] {
    single->setEnabled(styles->checkedId() == 0);
    on4x6->setEnabled(styles->checkedId() == 1);
    onA4->setEnabled(styles->checkedId() == 2);
  };
  QObject::connect(styles, &QButtonGroup::idToggled, panel, rule);
  // Signals alone are not enough after a load: a style that is already checked, or a stored value
  // without a button, toggles nothing, and the groups would keep their earlier state.
  context.afterLoad(rule);

  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(QStringLiteral("书签打印机："), panel), 0, 0);
  grid->addWidget(printer, 0, 1, 1, 2);
  grid->addWidget(style, 1, 0, 1, 3);
  grid->addWidget(single, 2, 0);
  grid->addWidget(on4x6, 2, 1);
  grid->addWidget(onA4, 2, 2);
  // Row 3 is empty and takes the spare height, which keeps the groups at the top.
  grid->setRowStretch(3, 1);
  return panel;
}
