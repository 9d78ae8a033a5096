#pragma once

#include "ClientConfig.h"
#include "IdSheetComposer.h"
#include "idphoto/PageStepper.h"
#include "ThumbTemplates.h"

#include <QDialog>
#include <functional>
#include <memory>

class PreviewPanel;
class PrinterBackend;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

// What the ID-photo dialog works with, handed in by the main window.
struct ThumbPrintContext {
  std::shared_ptr<PrinterBackend> backend;
  QList<IdSheetPhoto> photos;                   // the sheet photo list (OnlyOneThumb already applied)
  QList<TThumbTemplate> templates;
  QString templatesPath;                        // written again after every print
  TClientConfig settings;                       // the ID-photo and text settings of the moment
  std::function<void(const TClientConfig&)> save;
  // A sheet went to the printer: price it and record it as an ID photo.
  std::function<void(const QString& firstPhotoPath, const TThumbTemplate& used, const QString& printer)> sheetPrinted;
};

// "打印证件照": the selected photos as ID-photo sheets, previewed page by page from the same
// composition that prints. UI thread; the composition runs on it between events, with every
// control ignored while a page is being composed.
class TfrmThumbPrint final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmThumbPrint)

public:
  explicit TfrmThumbPrint(ThumbPrintContext context, QWidget* parent = nullptr);

  [[nodiscard]] int currentPage() const { return m_page; }
  [[nodiscard]] int pageCount() const { return m_lastPage.pageCount; }
  [[nodiscard]] const IdSheetPage& shownPage() const { return m_lastPage; }
  [[nodiscard]] const QList<IdSheetPhoto>& photos() const { return m_context.photos; }
  [[nodiscard]] const QList<TThumbTemplate>& templates() const { return m_context.templates; }

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildUi();
  void wire();
  void copyTemplateToEdits();
  void refreshPaperList();
  [[nodiscard]] IdSheetRequest request(int pageIndex, bool forPrint) const;
  void compose();
  bool printPage(int pageIndex);
  void print();
  void select(int cellIndex);
  void storeAndRecompose();
  [[nodiscard]] TThumbTemplate& chosenTemplate();

  ThumbPrintContext m_context;
  int m_page = 0;
  int m_selected = -1;
  bool m_busy = false;
  IdSheetPage m_lastPage;

  QComboBox* m_printer = nullptr;
  QComboBox* m_paper = nullptr;
  QComboBox* m_template = nullptr;
  QSpinBox* m_left = nullptr;
  QSpinBox* m_top = nullptr;
  QSpinBox* m_width = nullptr;
  QSpinBox* m_height = nullptr;
  QSpinBox* m_vgap = nullptr;
  QSpinBox* m_hgap = nullptr;
  QCheckBox* m_qr = nullptr;
  QSpinBox* m_qrSize = nullptr;
  QButtonGroup* m_qrMode = nullptr;
  QCheckBox* m_autoFill = nullptr;
  PreviewPanel* m_preview = nullptr;
  QFrame* m_selection = nullptr;
  PageStepper m_paging;
  QLabel* m_status = nullptr;
  QRadioButton* m_current = nullptr;
  QRadioButton* m_all = nullptr;
  QPushButton* m_copy = nullptr;
  QProgressBar* m_gauge = nullptr;
};
