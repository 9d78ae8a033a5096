#pragma once

#include <QString>

// Where an FTP transfer goes and how it logs in. The password is a secret: it is handed
// to libcurl on its own and never becomes part of a URL, a log entry or an error text.
struct FtpEndpoint {
  QString host;
  int port = 21;
  QString user;
  QString password;
};
