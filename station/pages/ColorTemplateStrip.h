#pragma once

#include "pages/PagesUi.h"

#include <QObject>
#include <QStringList>

#include <functional>

class PageController;
class QPushButton;

// The colour template strip: the templates four to a page on btn3..btn6, the page
// buttons, and the choice that gives a template to every selected photo; with it the reset
// of the five track bars, which have no effect on photos. UI thread only; owned by the
// window's pages facade.
class ColorTemplateStrip final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ColorTemplateStrip)

public:
  ColorTemplateStrip(const PagesUi& ui, PageController& pages, QObject* parent = nullptr);

  // The template names in list order; default: the process-wide colour template list.
  std::function<QStringList()> templateNames;

  [[nodiscard]] int pageCount() const;
  [[nodiscard]] int currentPage() const { return m_page; }
  // Pages the templates again and shows page 0 (after start and after the settings).
  void reload();
  void showPage(int page);
  // Shows the current page again (the selected template changed).
  void refresh() { showPage(m_page); }
  void step(int tag);
  // A click on btn3..btn6 (tag 0..3).
  void choose(int tag);
  void resetTrackBars();

private:
  [[nodiscard]] QStringList names() const;

  PagesUi m_ui;
  PageController& m_pages;
  int m_page = 0;
};
