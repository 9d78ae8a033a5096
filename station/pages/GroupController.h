#pragma once

#include "pages/GroupModel.h"
#include "pages/PagesHooks.h"
#include "pages/PagesUi.h"

#include <QList>
#include <QObject>

class PageController;
class QMenu;
class QPushButton;

// The group bar: "全部照片" and one toggle button per numbered group, the group menu, and the
// group commands (new, show, move by dropping thumbnails on a button, dissolve, undo,
// dissolve all). The buttons of pnlGroupBtton are placed by this controller. UI thread
// only; owned by the window's pages facade.
class GroupController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(GroupController)

public:
  GroupController(const PagesUi& ui, PagesHooks& hooks, PageController& pages, QObject* parent = nullptr);

  [[nodiscard]] GroupModel& model() { return m_model; }
  [[nodiscard]] QMenu* menu() const { return m_menu; }
  // btnAll first, then the group buttons by number.
  [[nodiscard]] QList<QPushButton*> buttons() const;
  [[nodiscard]] QPushButton* buttonFor(int group) const;

  void addGroup();
  // Creates the button of a group when it is missing (restored photos, undo).
  QPushButton* ensureGroupButton(int group);
  void showGroup(int group, bool clearSelection = true);
  // Makes the group current and marks its button without filling the page, for a caller
  // that fills it once itself.
  void makeCurrent(int group);
  void moveSelectedTo(int target);
  void dissolveCurrent();
  void undo();
  void dissolveAll();
  void popupMenu(const QPoint& globalPos);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPushButton* createButton(int group);
  void removeButton(QPushButton* button);
  void spread();
  void markOnly(QPushButton* chosen);
  void syncMenu();

  PagesUi m_ui;
  PagesHooks& m_hooks;
  PageController& m_pages;
  GroupModel m_model;
  QList<QPushButton*> m_groupButtons; // by group number, ascending
  QMenu* m_menu = nullptr;
};
