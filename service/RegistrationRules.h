#pragma once

#include <QString>

#include <functional>

// The registration dialog's rules, without the dialog. Pure; any thread.

// Trimmed, exactly 11 characters, starting "13", "15", "18", "17" or "14", the rest digits.
[[nodiscard]] bool IsValidMobile(const QString& text);

// What the operator typed and chose; a list's first entry ("请选择…") counts as not chosen.
struct RegistrationInput {
  QString mobile;
  QString password;
  QString confirm;
  QString weixin;
  QString qq;
  QString province; // empty when not chosen
  QString city;
  QString district;
  QString address;
  QString email;
  QString securityCode;
  QString sentCode; // the code the dialog sent; empty before any was requested
};

// The message of the first check that fails (caption "注册提示"); empty when all pass.
[[nodiscard]] QString RegistrationProblem(const RegistrationInput& input);

// Six random decimal digits.
[[nodiscard]] QString NewSecurityCode();

// The SMS gateway's parameters for the code: sn, pwd (digest of serial + password), mobile,
// content, then ext, stime, rrid and msgfmt empty.
[[nodiscard]] QString SecurityCodeParameters(const QString& mobile, const QString& code, const QString& serial,
                                             const QString& gatewayPassword);

// The register endpoint's parameters, every value form-encoded.
[[nodiscard]] QString RegistrationParameters(const RegistrationInput& input, const QString& agentId);
