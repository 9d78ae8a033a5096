#pragma once

#include "ServiceSettings.h"

// The queue workers' and the statistics window's re-login after the service said the login
// expired: posts the stored mid and password digest to the login endpoint and, on code 0,
// replaces the process-wide login cookies with the ones it received. Changes no other state
// and sends no message. Blocks the calling thread (no read time-out); any thread.
[[nodiscard]] bool Relogin();
[[nodiscard]] bool Relogin(const TServiceSettings& settings);
