#pragma once

#include "ClientConfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>
#include <type_traits>
#include <vector>

// Ties the settings dialog's controls to the configuration fields they show: each control is
// made here with its name and range and remembers how to take its field's value and how to
// give it back. `get` is a generic lambda returning the field by reference, for example
// [](auto& c) -> auto& { return c.AutoRun; }. UI thread; owned by the settings dialog.
class ConfigBinder final {
public:
  using Load = std::function<void(const TClientConfig&)>;
  using Store = std::function<void(TClientConfig&)>;

  void add(Load load, Store store) {
    m_loads.push_back(std::move(load));
    m_stores.push_back(std::move(store));
  }
  void load(const TClientConfig& config) const {
    for (const Load& load : m_loads) {
      load(config);
    }
  }
  void store(TClientConfig& config) const {
    for (const Store& store : m_stores) {
      store(config);
    }
  }

  template <class Get>
  QCheckBox* check(QWidget* parent, const char* name, const QString& caption, Get get) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    add([box, get](const TClientConfig& c) { box->setChecked(get(c)); }, [box, get](TClientConfig& c) { get(c) = box->isChecked(); });
    return box;
  }

  template <class Get>
  QSpinBox* spin(QWidget* parent, const char* name, int minimum, int maximum, Get get) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    add([spin, get](const TClientConfig& c) { spin->setValue(int(get(c))); },
        [spin, get](TClientConfig& c) {
          using Field = std::remove_reference_t<decltype(get(c))>;
          get(c) = static_cast<Field>(spin->value());
        });
    return spin;
  }

  template <class Get>
  QLineEdit* edit(QWidget* parent, const char* name, Get get) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    add([edit, get](const TClientConfig& c) { edit->setText(get(c)); }, [edit, get](TClientConfig& c) { get(c) = edit->text(); });
    return edit;
  }

  // A combo box whose item index is the field's value.
  template <class Get>
  QComboBox* indexCombo(QWidget* parent, const char* name, const QStringList& items, Get get) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    add([combo, get](const TClientConfig& c) { combo->setCurrentIndex(int(get(c))); },
        [combo, get](TClientConfig& c) {
          using Field = std::remove_reference_t<decltype(get(c))>;
          get(c) = static_cast<Field>(std::max(0, combo->currentIndex()));
        });
    return combo;
  }

  // A group of radio buttons whose checked index is the field's value; the buttons are the
  // group's QButtonGroup (child of the box) with ids 0..n-1.
  template <class Get>
  QGroupBox* radios(QWidget* parent, const char* name, const QString& caption, const QStringList& items, Get get,
                    int columns = 0) {
    QGroupBox* box = radioBox(parent, name, caption, items, columns);
    QButtonGroup* buttons = box->findChild<QButtonGroup*>();
    add([buttons, get](const TClientConfig& c) {
          if (QAbstractButton* button = buttons->button(int(get(c)))) {
            button->setChecked(true);
          }
        },
        [buttons, get](TClientConfig& c) {
          using Field = std::remove_reference_t<decltype(get(c))>;
          if (buttons->checkedId() >= 0) {
            get(c) = static_cast<Field>(buttons->checkedId());
          }
        });
    return box;
  }

  // The radio group alone, for fields that need their own load and store. columns 0: one row.
  static QGroupBox* radioBox(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                             int columns = 0);

private:
  std::vector<Load> m_loads;
  std::vector<Store> m_stores;
};
