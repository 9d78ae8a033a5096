/*
 * Translates message values into readable names through one switch, with a fallback for values it
 * does not list.
 */
#include "WindowMessage.h"

// The returned pointers are string literals that live as long as the program, so callers may keep
// them and must not free them.
const char* windowMessageName(WindowMessage message) {
  // There is no default label, so a compiler with switch warnings can report an enumerator that
  // was added without a name.
  switch (message) {
  case WindowMessage::WM_PHOTO_IMPORTED: return "WM_PHOTO_IMPORTED";
  case WindowMessage::WM_IMPORT_FINISHED: return "WM_IMPORT_FINISHED";
  case WindowMessage::WM_PRINT_TASK: return "WM_PRINT_TASK";
  case WindowMessage::WM_FTP_TASK: return "WM_FTP_TASK";
  case WindowMessage::WM_HTTP_REPLY: return "WM_HTTP_REPLY";
  case WindowMessage::WM_PRINT_IDLE: return "WM_PRINT_IDLE";
  case WindowMessage::WM_PRINT_RECORDS_IDLE: return "WM_PRINT_RECORDS_IDLE";
  case WindowMessage::WM_WATCH_FOLDER: return "WM_WATCH_FOLDER";
  case WindowMessage::WM_UPDATE_CHECK: return "WM_UPDATE_CHECK";
  case WindowMessage::WM_FTP_IDLE: return "WM_FTP_IDLE";
  case WindowMessage::WM_RECOVER_ITEM: return "WM_RECOVER_ITEM";
  case WindowMessage::WM_RECOVER_STAGE: return "WM_RECOVER_STAGE";
  case WindowMessage::WM_OFFLINE_COPY: return "WM_OFFLINE_COPY";
  case WindowMessage::WM_PRINT_RECORD_SENT: return "WM_PRINT_RECORD_SENT";
  case WindowMessage::WM_HTTP_START: return "WM_HTTP_START";
  case WindowMessage::WM_UPLOAD_RECORD_SENT: return "WM_UPLOAD_RECORD_SENT";
  case WindowMessage::WM_UPLOAD_RECORDS_IDLE: return "WM_UPLOAD_RECORDS_IDLE";
  case WindowMessage::WM_OFFLINE_STAGE: return "WM_OFFLINE_STAGE";
  case WindowMessage::WM_NET_ERROR: return "WM_NET_ERROR";
  case WindowMessage::WM_TRAY_ICON: return "WM_TRAY_ICON";
  case WindowMessage::WM_PRINTER_STATE: return "WM_PRINTER_STATE";
  }
  // Reached by an int cast to the enum that matches no enumerator, such as 1130, which lies
  // between WM_FTP_TASK (1129) and WM_HTTP_REPLY (1131).
  return "WM_UNKNOWN";
}
