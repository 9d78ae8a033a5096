# Messages from workers to windows: numbers, payload, the window-side port, the wake
# signal of long-lived workers and the helper that stops them.
target_sources(ortivo_core PRIVATE
  MessagePayload.h
  MessagePort.cpp MessagePort.h
  MessageTarget.h
  StopWorker.cpp StopWorker.h
  WakeSignal.cpp WakeSignal.h
  WindowMessage.cpp WindowMessage.h
)
