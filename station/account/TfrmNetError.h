#pragma once

#include <QDialog>

class QPushButton;
class QTimer;

// "网络异常": offers to switch the station offline and closes itself with Cancel when the
// countdown ends. At most one is open at a time. UI thread only; shown modally by its caller.
class TfrmNetError final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmNetError)

public:
  static constexpr int kCountdown = 10;
  static constexpr int kTickMs = 1000;

  explicit TfrmNetError(QWidget* parent = nullptr, int tickMs = kTickMs);
  ~TfrmNetError() override;

  // Shows the prompt modally: true on OK. False at once, without a second prompt, while one is open.
  [[nodiscard]] static bool ask(QWidget* parent, int tickMs = kTickMs);
  [[nodiscard]] static bool isOpen();

  [[nodiscard]] QPushButton* cancelButton() const { return m_btnCancel; }
  [[nodiscard]] QTimer* timer() const { return m_tmrAutoClose; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void tick();

  QPushButton* m_btnOk = nullptr;
  QPushButton* m_btnCancel = nullptr;
  QTimer* m_tmrAutoClose = nullptr;
  int m_counter = kCountdown;
};
