#pragma once

#include "ThridProgram.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// One external program ("三方程序设置"): menu name and executable path; "..." picks the path.
// No input checks. UI thread; created by the external program list.
class TfrmThridprogramedit final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmThridprogramedit)

public:
  using ChooseFile = std::function<QString(const QString& filter)>;
  TfrmThridprogramedit(const TThridProgram& program, ChooseFile chooseFile, QWidget* parent = nullptr);

  [[nodiscard]] TThridProgram program() const;

private:
  QLineEdit* m_name = nullptr;
  QLineEdit* m_path = nullptr;
};
