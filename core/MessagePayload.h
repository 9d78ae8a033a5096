#pragma once

#include <QString>

#include <memory>
#include <type_traits>
#include <typeinfo>

// The data a message carries besides its wParam: nothing, a number, a text, or a pointer
// to a record of the sender. Messages are delivered synchronously, so a record pointer is
// valid only while the handler runs; a handler that needs the record later copies it.
// Reading a record as another type than it was sent with gives nullptr, never a bad cast.
class MessagePayload final {
public:
  enum class Kind { None, Number, Text, Record };

  MessagePayload() = default;

  [[nodiscard]] static MessagePayload fromNumber(qint64 number) {
    MessagePayload payload;
    payload.m_kind = Kind::Number;
    payload.m_number = number;
    return payload;
  }

  [[nodiscard]] static MessagePayload fromText(const QString& text) {
    MessagePayload payload;
    payload.m_kind = Kind::Text;
    payload.m_text = text;
    return payload;
  }

  // The handler may change a record sent as non-const in place; the sender sees the change
  // once send() returns.
  template <class T>
  [[nodiscard]] static MessagePayload fromRecord(T& record) {
    MessagePayload payload;
    payload.m_kind = Kind::Record;
    payload.m_record = const_cast<std::remove_const_t<T>*>(std::addressof(record));
    payload.m_recordType = &typeid(T);
    payload.m_recordConst = std::is_const_v<T>;
    return payload;
  }

  [[nodiscard]] Kind kind() const { return m_kind; }
  // 0 unless the payload is a number.
  [[nodiscard]] qint64 number() const { return m_kind == Kind::Number ? m_number : 0; }
  // Empty unless the payload is a text.
  [[nodiscard]] QString text() const { return m_kind == Kind::Text ? m_text : QString(); }

  // The record when it was sent as a T; nullptr otherwise, and for a const record asked
  // for as non-const.
  template <class T>
  [[nodiscard]] T* record() const {
    if (m_kind != Kind::Record || *m_recordType != typeid(T)) {
      return nullptr;
    }
    if (m_recordConst && !std::is_const_v<T>) {
      return nullptr;
    }
    return static_cast<T*>(m_record);
  }

  // The sent record's type name as the compiler spells it; empty for other kinds.
  [[nodiscard]] const char* recordTypeName() const { return m_kind == Kind::Record ? m_recordType->name() : ""; }

private:
  Kind m_kind = Kind::None;
  qint64 m_number = 0;
  QString m_text;
  void* m_record = nullptr;
  const std::type_info* m_recordType = nullptr;
  bool m_recordConst = false;
};
