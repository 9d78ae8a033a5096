#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;

// The photo search dialog "编号查找": the search mode (source files or stored files, kept
// in SearchMode and saved at once) and the photo number. Not modal; closing it frees it.
// UI thread only.
class TfrmIdSearch final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmIdSearch)

public:
  explicit TfrmIdSearch(QWidget* parent = nullptr);

  [[nodiscard]] QLineEdit* edit() const { return m_edtID; }
  [[nodiscard]] int mode() const;

Q_SIGNALS:
  // "确定" with a number: search for it in the chosen mode.
  void searchRequested(const QString& text, int mode);

private:
  void confirm();
  void chooseMode(int mode);

  QButtonGroup* m_modes = nullptr;
  QLineEdit* m_edtID = nullptr;
};
