/*
 * Edits the list of ID-photo templates through a chooser, six number inputs and three buttons. One
 * shared Editor holds the loaded list, and the binder callbacks and button handlers all work on
 * it. The binder's load callback fills it first; after that, each button changes the list, saves
 * it and logs.
 */
#include "ThumbTemplateEditor.h"

#include "OperationLog.h"
#include "PanelContext.h"
#include "ThumbTemplates.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace {

// A new template: margins 2 and 2, a 30 x 40 mm photo, gaps 2 and 2.
TThumbTemplate freshTemplate(const QString& name) { return TThumbTemplate{name, 2, 2, 30, 40, 2, 2}; }

struct Editor {
  QList<TThumbTemplate> templates;
  QComboBox* chooser = nullptr;
  std::array<QSpinBox*, 6> edits{};

  void refill(int select) {
    // Clearing and refilling would emit index changes and run show() on a half-filled chooser.
    // Signals are therefore blocked and show() is called once at the end.
    const QSignalBlocker quiet(chooser);
    chooser->clear();
    for (const TThumbTemplate& item : templates) {
      chooser->addItem(item.name);
    }
    // Keeps the index inside the list: with 3 templates, a stored 5 selects index 2.
    chooser->setCurrentIndex(qBound(0, select, static_cast<int>(templates.size()) - 1));
    show();
  }
  void show() {
    // value() yields a default template when the index is outside the list, such as -1 for an
    // empty chooser.
    const TThumbTemplate shown = templates.value(chooser->currentIndex());
    // This order must match the order of the edits and the assignments in the save handler below.
    const int values[] = {shown.x, shown.y, shown.w, shown.h, shown.vmargin, shown.hmargin};
    for (size_t i = 0; i < edits.size(); ++i) {
      edits[i]->setValue(values[i]);
    }
  }
  void save() const { (void)SaveThumbTemplates(ThumbTemplatePath(), templates); }
};

} // namespace

void WireThumbTemplateEditor(PanelContext& context, QComboBox* chooser, const std::array<QSpinBox*, 6>& edits,
                             const std::array<QPushButton*, 3>& actions) {
  // The lambdas share ownership, so the Editor lives as long as the last callback that uses it.
  auto editor = std::make_shared<Editor>();
  editor->chooser = chooser;
  editor->edits = edits;
  context.binder.add(
      [editor](const TClientConfig& c) {
        editor->templates = LoadThumbTemplates(ThumbTemplatePath(), c.ThumbPrintData);
        // With no selection the index is -1, which is stored as 0.
        editor->refill(c.ThumbTemplateIndex);
      },
      [editor](TClientConfig& c) { c.ThumbTemplateIndex = qMax(0, editor->chooser->currentIndex()); });
  QObject::connect(chooser, &QComboBox::currentIndexChanged, chooser, [editor] { editor->show(); });

  const AdminPrompter prompter = context.prompter;
  QObject::connect(actions[0], &QPushButton::clicked, chooser, [editor, prompter] {
    const auto name = prompter.askText(QStringLiteral("新增模板"), QStringLiteral("请输入模板名称"));
    // Blank names are refused, but an accepted name is stored as typed, outer spaces included.
    if (!name || name->trimmed().isEmpty()) {
      return;
    }
    editor->templates.append(freshTemplate(*name));
    // Written at once: the ID-photo dialog reads its templates from the file.
    editor->save();
    editor->refill(static_cast<int>(editor->templates.size()) - 1);
    AddLog(QStringLiteral("新增模板：") + *name, kLogSucceeded, 1);
  });
  QObject::connect(actions[1], &QPushButton::clicked, chooser, [editor] {
    const int row = editor->chooser->currentIndex();
    if (row < 0 || row >= editor->templates.size()) {
      return;
    }
    TThumbTemplate& chosen = editor->templates[row];
    chosen.x = editor->edits[0]->value();
    chosen.y = editor->edits[1]->value();
    chosen.w = editor->edits[2]->value();
    chosen.h = editor->edits[3]->value();
    chosen.vmargin = editor->edits[4]->value();
    chosen.hmargin = editor->edits[5]->value();
    editor->save();
    AddLog(QStringLiteral("修改模板：") + chosen.name, kLogSucceeded, 1);
  });
  QObject::connect(actions[2], &QPushButton::clicked, chooser, [editor] {
    const int row = editor->chooser->currentIndex();
    // The last remaining template cannot be deleted, so the chooser keeps an entry to select.
    if (editor->templates.size() <= 1 || row < 0 || row >= editor->templates.size()) {
      return;
    }
    const QString name = editor->templates.takeAt(row).name;
    editor->save();
    editor->refill(0);
    AddLog(QStringLiteral("删除模板：") + name, kLogSucceeded, 1);
  });
}
