/*
 * Shows the colour template names a page at a time on checkable buttons and turns a click into a
 * template index for the selected photos. showPage() draws from the names and the SelectedTemplate
 * shared through the page state; choose() changes that state, then the model, then has the photo
 * page filled again. The names are fetched anew on each use, so a changed list shows at the next
 * redraw.
 */
#include "pages/ColorTemplateStrip.h"

#include "ColorTemplateList.h"
#include "pages/PageController.h"
#include "shell/UiFactory.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

namespace {
constexpr int kPerPage = 4;
} // namespace

ColorTemplateStrip::ColorTemplateStrip(const PagesUi& ui, PageController& pages, QObject* parent)
    : QObject(parent), m_ui(ui), m_pages(pages) {
  for (int tag = 0; tag < kPerPage; ++tag) {
    QPushButton* button = m_ui.colorButtons[static_cast<size_t>(tag)];
    if (button != nullptr) {
      button->setCheckable(true);
      connect(button, &QPushButton::clicked, this, [this, tag] { choose(tag); });
    }
  }
  if (m_ui.btnColorPrev != nullptr) {
    connect(m_ui.btnColorPrev, &QPushButton::clicked, this, [this] { step(-1); });
  }
  if (m_ui.btnColorNext != nullptr) {
    connect(m_ui.btnColorNext, &QPushButton::clicked, this, [this] { step(1); });
  }
  if (m_ui.btnReset != nullptr) {
    connect(m_ui.btnReset, &QPushButton::clicked, this, &ColorTemplateStrip::resetTrackBars);
  }
  for (size_t i = 0; i < m_ui.trackBars.size(); ++i) {
    QSlider* bar = m_ui.trackBars[i];
    QLabel* label = m_ui.trackLabels[i];
    if (bar != nullptr && label != nullptr) {
      connect(bar, &QSlider::valueChanged, label, [label](int value) { label->setText(QString::number(value)); });
    }
  }
  // Lets the page controller have the strip redrawn on its current page, so the marks follow a
  // SelectedTemplate changed elsewhere.
  m_pages.showColorTemplatePage = [this] { refresh(); };
}

QStringList ColorTemplateStrip::names() const {
  if (templateNames) {
    return templateNames();
  }
  QStringList all;
  for (const TColorTemplate& colorTemplate : ColorTemplates().templates()) {
    all.append(colorTemplate.name);
  }
  return all;
}

int ColorTemplateStrip::pageCount() const {
  // Rounds up: 9 names give (9 + 3) / 4 = 3 pages, and no names give 0, which step() tests for.
  return static_cast<int>((names().size() + kPerPage - 1) / kPerPage);
}

void ColorTemplateStrip::reload() { showPage(0); }

void ColorTemplateStrip::showPage(int page) {
  const QStringList all = names();
  m_page = page;
  const int selected = m_pages.state().SelectedTemplate;
  for (int tag = 0; tag < kPerPage; ++tag) {
    QPushButton* button = m_ui.colorButtons[static_cast<size_t>(tag)];
    if (button == nullptr) {
      continue;
    }
    // The index runs over the whole list: tag 2 on page 1 is 1 * 4 + 2 = 6. With 6 names that
    // index does not exist, so the button is hidden and emptied.
    const int index = page * kPerPage + tag;
    const bool exists = index >= 0 && index < all.size();
    button->setVisible(exists);
    button->setText(exists ? all[index] : QString());
    button->setToolTip(exists ? all[index] : QString());
    UiFactory::setMarked(button, exists && index == selected);
  }
  if (m_ui.lblColorTemplate != nullptr) {
    m_ui.lblColorTemplate->setVisible(all.isEmpty());
  }
}

void ColorTemplateStrip::step(int tag) {
  const int pages = pageCount();
  if (pages == 0) {
    return;
  }
  // Stepping wraps at both ends: with 3 pages, -1 from page 0 leads to page 2, and +1 from page 2
  // leads to page 0.
  int page = m_page + tag;
  if (page < 0) {
    page = pages - 1;
  } else if (page >= pages) {
    page = 0;
  }
  showPage(page);
}

void ColorTemplateStrip::choose(int tag) {
  QPushButton* clicked = m_ui.colorButtons[static_cast<size_t>(tag)];
  if (names().isEmpty() || clicked == nullptr) {
    return;
  }
  PageState& state = m_pages.state();
  const int index = m_page * kPerPage + tag;
  bool marked = true;
  // Only a click on the template already selected can take the choice back. If index 6 is selected
  // and its button marked, the click ends with -1, meaning no template; a click on any other
  // button selects that one.
  if (index == state.SelectedTemplate) {
    marked = !clicked->property("marked").toBool();
  }
  for (QPushButton* button : m_ui.colorButtons) {
    if (button != nullptr) {
      UiFactory::setMarked(button, button == clicked && marked);
    }
  }
  state.SelectedTemplate = marked ? index : -1;
  // The model gets the index before the page is filled, so that the refill can show the new
  // choice.
  m_pages.model().setColorIndexOfSelected(state.SelectedTemplate);
  m_pages.FillPage(state.CurrentPage);
  m_pages.NotifyStateWriter();
}

void ColorTemplateStrip::resetTrackBars() {
  for (size_t i = 0; i < m_ui.trackBars.size(); ++i) {
    if (m_ui.trackBars[i] != nullptr) {
      m_ui.trackBars[i]->setValue(0);
      if (m_ui.trackLabels[i] != nullptr) {
        // setValue() emits no valueChanged when the bar already stands at 0, so the label is also
        // written here.
        m_ui.trackLabels[i]->setText(QString::number(m_ui.trackBars[i]->value()));
      }
    }
  }
}
