/*
 * Makes a port that hands HTTP replies to a dialog's callback and drops other messages.
 */
#include "account/DialogReplyPort.h"

#include "MessagePort.h"

#include <QCoreApplication>
#include <QPointer>

MessagePort* CreateDialogReplyPort(QObject* dialog, std::function<void(qint64 wParam, const MessagePayload&)> onReply) {
  auto* port = new MessagePort(
      [onReply = std::move(onReply)](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
        if (message == WindowMessage::WM_HTTP_REPLY) {
          onReply(wParam, payload);
        }
      },
      QCoreApplication::instance());
  // The port is the connection's context, so the connection ends if the port is deleted first.
  QObject::connect(dialog, &QObject::destroyed, port, [port] { port->close(); });
  return port;
}
