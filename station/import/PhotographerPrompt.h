#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;
struct TImportInfo;

// Who took and who prints the photos of an import batch. When EnablePhotoGrapher is on and
// names are configured, a batch without both names takes the default photographer and
// operator when both are set, and otherwise asks the operator (TfrmPhotographerName).
// A cancelled question, or an answer that left a name empty although its list offers names,
// is asked again at the next photo and at the batch end. UI thread; owned by the import
// controller.
class PhotographerPrompt final {
public:
  struct Names {
    QString photographer;
    QString printOperator;
  };
  // Shows the picker; nullopt when it was not answered.
  using Ask = std::function<std::optional<Names>()>;

  explicit PhotographerPrompt(Ask ask = {});

  // During a batch (duringBatch) only once it has more than three photos; at its end always.
  void settle(TImportInfo& batch, bool duringBatch);

  // The picker over the given window.
  [[nodiscard]] static std::optional<Names> askWithDialog(QWidget* parent);

private:
  Ask m_ask;
};
