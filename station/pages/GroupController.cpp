/*
 * Keeps a row of group buttons in step with the photo groups: a click shows a group, a drop or a
 * menu entry moves the selected photos into one, and dissolving removes its button. The number in
 * a button's "Tag" property is the link between button and group, with 0 for btnAll. Changes to
 * photos go through the model, after which the state writer is notified and showGroup() marks the
 * button and refreshes the page. The menu and the button positions are both rebuilt from
 * m_groupButtons, so that list has to be changed first.
 */
#include "pages/GroupController.h"

#include "pages/ButtonSpreading.h"
#include "Delay.h"
#include "pages/PageController.h"
#include "pages/PageTexts.h"
#include "PhotoList.h"
#include "shell/UiFactory.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {
constexpr int kLoneButtonWidth = 105;
constexpr int kLoneButtonHeight = 30;

int tagOf(const QPushButton* button) { return button->property("Tag").toInt(); }
} // namespace

GroupController::GroupController(const PagesUi& ui, PagesHooks& hooks, PageController& pages, QObject* parent)
    : QObject(parent), m_ui(ui), m_hooks(hooks), m_pages(pages), m_model(pages.photos()) {
  m_menu = new QMenu(m_ui.window);
  m_menu->setObjectName(QStringLiteral("pmGroup"));

  if (m_ui.pnlGroupBtton != nullptr) {
    // The buttons are placed here, by number, at equal widths.
    delete m_ui.pnlGroupBtton->layout();
    m_ui.pnlGroupBtton->installEventFilter(this);
  }
  if (m_ui.btnAll != nullptr) {
    m_ui.btnAll->setProperty("Tag", 0);
    m_ui.btnAll->setCheckable(true);
    m_ui.btnAll->setAcceptDrops(true);
    m_ui.btnAll->installEventFilter(this);
    connect(m_ui.btnAll, &QPushButton::clicked, this, [this] { showGroup(0); });
    markOnly(m_ui.btnAll);
  }
  if (m_ui.btnAddGroup != nullptr) {
    connect(m_ui.btnAddGroup, &QPushButton::clicked, this, &GroupController::addGroup);
  }
  if (m_ui.btnDelGroup != nullptr) {
    // Group 0 is current at the start and cannot be dissolved; makeCurrent() enables the button
    // for other groups.
    m_ui.btnDelGroup->setEnabled(false);
    connect(m_ui.btnDelGroup, &QPushButton::clicked, this, &GroupController::dissolveCurrent);
  }
  if (m_ui.btnAddToGroup != nullptr) {
    connect(m_ui.btnAddToGroup, &QPushButton::clicked, this, [this] {
      popupMenu(m_ui.btnAddToGroup->mapToGlobal(QPoint(0, m_ui.btnAddToGroup->height())));
    });
  }
  m_pages.showGroupMenu = [this](const QPoint& at) { popupMenu(at); };
  spread();
}

// btnAll comes first, then the groups by rising number. spread() places them in this order and
// addGroup() takes the last as the highest.
QList<QPushButton*> GroupController::buttons() const {
  QList<QPushButton*> all;
  if (m_ui.btnAll != nullptr) {
    all.append(m_ui.btnAll);
  }
  all.append(m_groupButtons);
  return all;
}

QPushButton* GroupController::buttonFor(int group) const {
  if (group == 0) {
    return m_ui.btnAll;
  }
  for (QPushButton* button : m_groupButtons) {
    if (tagOf(button) == group) {
      return button;
    }
  }
  return nullptr;
}

void GroupController::markOnly(QPushButton* chosen) {
  for (QPushButton* button : buttons()) {
    UiFactory::setMarked(button, button == chosen);
  }
}

QPushButton* GroupController::createButton(int group) {
  auto* button = new QPushButton(PageText::kGroup.arg(group), m_ui.pnlGroupBtton);
  button->setObjectName(QStringLiteral("btnGroup%1").arg(group));
  button->setProperty("Tag", group);
  button->setCheckable(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAcceptDrops(true);
  UiFactory::setRole(button, "group");
  button->installEventFilter(this);
  connect(button, &QPushButton::clicked, this, [this, group] { showGroup(group); });
  // Keeps the list sorted by number even when undo() brings back an earlier group: with 1, 2 and 5
  // present, 3 goes in before 5.
  const auto at = std::lower_bound(m_groupButtons.begin(), m_groupButtons.end(), group,
                                   [](const QPushButton* b, int g) { return tagOf(b) < g; });
  m_groupButtons.insert(at, button);
  syncMenu();
  spread();
  // A child made after its parent was shown stays hidden until told otherwise, and spread() shows
  // nothing when there is just one button.
  button->show();
  return button;
}

void GroupController::removeButton(QPushButton* button) {
  // Has to leave the list before spread(), which shows the buttons it places and would bring this
  // one back.
  m_groupButtons.removeOne(button);
  button->hide();
  button->deleteLater(); // it may be the button whose drop or click is being handled
  syncMenu();
  spread();
}

void GroupController::syncMenu() {
  m_menu->clear();
  for (QPushButton* button : std::as_const(m_groupButtons)) {
    const int group = tagOf(button);
    m_menu->addAction(PageText::kGroup.arg(group), this, [this, group] { moveSelectedTo(group); });
  }
}

void GroupController::spread() {
  QWidget* panel = m_ui.pnlGroupBtton;
  if (panel == nullptr) {
    return;
  }
  const QList<QPushButton*> all = buttons();
  if (all.size() == 1) {
    // A button alone keeps a fixed width instead of filling the bar. Its height follows the panel
    // up to 30: a panel 20 high gives 20, and one without height gives 1.
    all.first()->setGeometry(0, 0, kLoneButtonWidth, qMin(kLoneButtonHeight, qMax(panel->height(), 1)));
    return;
  }
  const QList<QRect> rects = SpreadRects(panel->size(), static_cast<int>(all.size()));
  for (int i = 0; i < all.size(); ++i) {
    all[i]->setGeometry(rects[i]);
    all[i]->show();
  }
}

void GroupController::addGroup() {
  const QList<QPushButton*> all = buttons();
  // One above the highest number, so gaps are not filled: groups 1 and 3 lead to 4. With btnAll
  // alone its tag 0 leads to 1. The new group gets a button but does not become the current one.
  const int number = all.isEmpty() ? 1 : tagOf(all.last()) + 1;
  for (QPushButton* button : std::as_const(m_groupButtons)) {
    UiFactory::setMarked(button, false);
  }
  createButton(number);
}

QPushButton* GroupController::ensureGroupButton(int group) {
  if (QPushButton* existing = buttonFor(group)) {
    return existing;
  }
  // Group 0 has no button of its own to create, so without btnAll the result is null.
  return group > 0 ? createButton(group) : nullptr;
}

void GroupController::showGroup(int group, bool clearSelection) {
  // The current group is set first because the refresh works from the page state.
  makeCurrent(group);
  m_pages.RefreshCommandStates(true, clearSelection, true);
}

void GroupController::makeCurrent(int group) {
  PageState& state = m_pages.state();
  state.CurrentGroup = group;
  // The range anchor and the select-all state came from the group shown before, so neither is
  // carried over.
  state.RangeAnchor = -1;
  state.SelectAllState = false;
  if (m_ui.btnDelGroup != nullptr) {
    m_ui.btnDelGroup->setEnabled(group != 0);
  }
  markOnly(buttonFor(group));
}

void GroupController::moveSelectedTo(int target) {
  // Set ahead of the move because the model is handed a callback that lets events through;
  // whatever runs from it already finds the target as the current group.
  m_pages.state().CurrentGroup = target;
  m_model.moveSelectedTo(target, [] { LetEventsThrough(); });
  showGroup(target);
  m_pages.NotifyStateWriter();
}

void GroupController::dissolveCurrent() {
  const int group = m_pages.state().CurrentGroup;
  if (group == 0) {
    return;
  }
  // The model passes photos of the group to this callback, which journals them if a hook is set.
  m_model.dissolve(group, [this](PhotoRecord& photo) {
    if (m_hooks.journalPhoto) {
      m_hooks.journalPhoto(photo);
    }
  });
  m_pages.NotifyStateWriter();
  QPushButton* button = buttonFor(group);
  if (button == nullptr) {
    return;
  }
  // Removed before showGroup(0), so the marks are set on the remaining buttons only.
  removeButton(button);
  showGroup(0);
}

void GroupController::undo() {
  const std::optional<int> group = m_model.undo([] { LetEventsThrough(); });
  // Without a group to return to, nothing is saved or redrawn.
  if (!group) {
    return;
  }
  m_pages.NotifyStateWriter();
  // The group's button may have been removed since, so it is made again before showGroup() looks
  // for it to mark it.
  ensureGroupButton(*group);
  showGroup(*group);
}

void GroupController::dissolveAll() {
  m_model.dissolveAll([] { LetEventsThrough(); });
  m_pages.NotifyStateWriter();
  // Works on a copy, since removeButton() takes entries out of m_groupButtons during the loop.
  const QList<QPushButton*> groups = m_groupButtons;
  for (QPushButton* button : groups) {
    removeButton(button);
  }
  showGroup(0);
}

void GroupController::popupMenu(const QPoint& globalPos) {
  // The menu has one entry per group button, so without groups nothing pops up.
  if (!m_menu->isEmpty()) {
    m_menu->popup(globalPos);
  }
}

bool GroupController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_ui.pnlGroupBtton && event->type() == QEvent::Resize) {
    spread();
    // The panel still has to handle its own resize, so the event is passed on.
    return false;
  }
  auto* button = qobject_cast<QPushButton*>(watched);
  // A removed button lives on until deleteLater() takes effect; no longer in the list, it is
  // ignored here.
  if (button == nullptr || !buttons().contains(button)) {
    return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::DragEnter) {
    auto* enter = static_cast<QDragEnterEvent*>(event);
    // Qt delivers a drop only where the drag was accepted before, so enter and move accept the
    // same format that the drop tests for.
    if (enter->mimeData()->hasFormat(PageController::kDragMimeType)) {
      enter->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::DragMove) {
    auto* move = static_cast<QDragMoveEvent*>(event);
    if (move->mimeData()->hasFormat(PageController::kDragMimeType)) {
      move->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->mimeData()->hasFormat(PageController::kDragMimeType)) {
      drop->acceptProposedAction();
      // A drop on btnAll carries tag 0 and so moves the selected photos to group 0.
      moveSelectedTo(tagOf(button));
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
