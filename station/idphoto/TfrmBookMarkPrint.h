#pragma once

#include "BookmarkSheet.h"
#include "ClientConfig.h"
#include "idphoto/PageStepper.h"

#include <QDialog>
#include <functional>
#include <memory>

class PreviewPanel;
class PrinterBackend;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "书签打印": the selected photos of the current group as bookmarks on a 4x6 or A4 template
// sheet, previewed page by page and printed on the bookmark printer. Changes only the
// bookmark settings, which it hands to `save` whenever they are to be kept. UI thread.
class TfrmBookMarkPrint final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmBookMarkPrint)

public:
  TfrmBookMarkPrint(std::shared_ptr<PrinterBackend> backend, QStringList photos, TBookMarkData settings,
                    std::function<void(const TBookMarkData&)> save, QWidget* parent = nullptr);

  [[nodiscard]] const TBookMarkData& settings() const { return m_settings; }
  [[nodiscard]] int currentPage() const { return m_page; }
  [[nodiscard]] int pageCount() const { return m_pageCount; }
  [[nodiscard]] const QImage& previewPage() const { return m_preview; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void buildUi();
  void loadValues();
  void storeValues();
  void refreshPaperList();
  void chooseStyle(int style);
  void compose();
  void print();
  [[nodiscard]] BookmarkCellValues values() const;
  [[nodiscard]] QString templatePath() const;

  std::shared_ptr<PrinterBackend> m_backend;
  QStringList m_photos;
  TBookMarkData m_settings;
  std::function<void(const TBookMarkData&)> m_save;
  int m_page = 0;
  int m_pageCount = 0;
  QImage m_preview;

  QButtonGroup* m_style = nullptr;
  QComboBox* m_printer = nullptr;
  QComboBox* m_paper = nullptr;
  QSpinBox* m_left = nullptr;
  QSpinBox* m_top = nullptr;
  QSpinBox* m_width = nullptr;
  QSpinBox* m_height = nullptr;
  PreviewPanel* m_previewPanel = nullptr;
  PageStepper m_paging;
  QLabel* m_status = nullptr;
  QRadioButton* m_current = nullptr;
  QRadioButton* m_all = nullptr;
};
