#pragma once

#include <QString>

// The model name the Mitsubishi CP library's model code stands for; "Unsupported" for
// -1 and "Unknown DEVICE" for codes the table does not know. The station's name for
// such a printer is "MITSUBISHI " followed by this name.
[[nodiscard]] QString MitsubishiModelNames(int modelCode);
