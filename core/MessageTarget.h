#pragma once

#include "MessagePayload.h"
#include "WindowMessage.h"

#include <QtGlobal>

// Where a worker sends its reports. Workers receive a MessageTarget* at creation and never
// a window pointer. send() is synchronous: it returns after the receiver has handled the
// message, so a payload may point at the sender's stack. Never call send() while holding a
// lock the receiver might take, and a receiver never waits for the sending worker.
class MessageTarget {
public:
  virtual ~MessageTarget() = default;
  virtual void send(WindowMessage message, qint64 wParam, const MessagePayload& payload) = 0;

protected:
  MessageTarget() = default;
  MessageTarget(const MessageTarget&) = default;
  MessageTarget& operator=(const MessageTarget&) = default;
};
