#pragma once

class QAction;

// The station's network mode as the net menu shows it: the item of the current mode carries
// the mark image, the others none.
enum class NetMode { Online, Offline, Local };

class NetworkModeMarks final {
public:
  NetworkModeMarks(QAction* connected, QAction* offline, QAction* local);

  void mark(NetMode mode);
  [[nodiscard]] bool isMarked(NetMode mode) const;

private:
  [[nodiscard]] QAction* item(NetMode mode) const;

  QAction* m_connected;
  QAction* m_offline;
  QAction* m_local;
};
