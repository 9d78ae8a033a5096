#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

// The picker of the current photographer and print operator ("摄影师名称"), shown by photo
// import. One name can be ticked in each list; "确定" stores the ticked names as the default
// photographer and operator (SaveConfig) and closes only when every list that has names has
// a ticked one. The title bar cannot close it. An empty list asks for nothing, so the
// operator can always get out. UI thread; created and freed by the import for one question.
class TfrmPhotographerName final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmPhotographerName)

public:
  using Notify = std::function<void(const QString& caption, const QString& text)>;

  // photographers and operators as configured (Photographers, PrinterNamer); notify shows
  // a message to the operator (default: a message box over the dialog).
  TfrmPhotographerName(const QString& photographers, const QString& operators, Notify notify = {},
                       QWidget* parent = nullptr);

  [[nodiscard]] QString photographer() const;
  [[nodiscard]] QString printOperator() const;

  // Names split at "," and at spaces, empty pieces dropped.
  [[nodiscard]] static QStringList splitNames(const QString& names);

public Q_SLOTS:
  void reject() override; // Escape and the title bar do not close the picker

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void fill(QTreeWidget* list, const QStringList& names);
  void tickOnly(QTreeWidget* list, QTreeWidgetItem* item);
  void onOk();
  [[nodiscard]] static QString firstTicked(const QTreeWidget* list);

  QTreeWidget* m_photographers = nullptr;
  QTreeWidget* m_operators = nullptr;
  QPushButton* m_ok = nullptr;
  Notify m_notify;
  bool m_closing = false;
};
