/*
 * Dialog that edits the name and path of one external program. The inputs start from the given
 * program, and program() reads them back as they stand, so the caller asks for it after Accepted
 * and before the dialog is destroyed. The path can be typed or filled in through the caller's file
 * chooser.
 */
#include "TfrmThridprogramedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmThridprogramedit::TfrmThridprogramedit(const TThridProgram& program, ChooseFile chooseFile, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmThridprogramedit"));
  setWindowTitle(QStringLiteral("三方程序设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(381, 180);

  m_name = new QLineEdit(program.name, this);
  m_name->setObjectName(QStringLiteral("edtName"));
  m_path = new QLineEdit(program.path, this);
  m_path->setObjectName(QStringLiteral("edtPath"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("btnFileName"));
  browse->setFixedWidth(32);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));

  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(m_path);
  pathRow->addWidget(browse);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("名称"), m_name);
  form->addRow(QStringLiteral("路径"), pathRow);
  form->addRow(buttons);

  // The chooser is moved into the lambda because the constructor's parameter is gone by the time
  // the button is clicked.
  connect(browse, &QPushButton::clicked, this, [this, chooseFile = std::move(chooseFile)] {
    // The station runs Linux programs; the filter keeps the original wording.
    const QString path = chooseFile(QStringLiteral("*.exe|*.exe"));
    // An empty result leaves the present path alone, so giving up on the choice does not erase it.
    if (!path.isEmpty()) {
      m_path->setText(path);
    }
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TThridProgram TfrmThridprogramedit::program() const { return {m_name->text(), m_path->text()}; }
