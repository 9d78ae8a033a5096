#pragma once

#include "MessagePayload.h"

#include <functional>

class MessagePort;
class QObject;

// A message port for the requests one dialog starts. A request cannot be cancelled and may
// still deliver after the dialog is gone, so the port does not die with the dialog: it is
// closed then (a late reply is dropped) and lives on under the application object, which
// outlives every request (the main window waits for them at its end). UI thread.
[[nodiscard]] MessagePort* CreateDialogReplyPort(QObject* dialog,
                                                 std::function<void(qint64 wParam, const MessagePayload&)> onReply);
