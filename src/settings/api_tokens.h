#pragma once
// The local API's two tokens: a viewer token that reads and a control token that also acts.
// Each is 32 bytes from the system's random source, written as 64 hexadecimal digits into
// the settings store, whose file is then made readable by its owner only.

#include <QString>

namespace settings {

class SettingsStore;

struct ApiTokens {
  QString viewer;
  QString control;
};

// The stored tokens; a missing one is made now. False (and empty tokens) when the store's
// file cannot be written or kept private: the API then serves nothing.
bool EnsureApiTokens(SettingsStore& store, ApiTokens& tokens);
// Both tokens made afresh; false as above.
bool RenewApiTokens(SettingsStore& store, ApiTokens& tokens);
// A fresh token (64 hexadecimal digits).
QString NewApiToken();
// Compares a presented token with a kept one in time that does not depend on where they
// differ; an empty kept token matches nothing.
bool ApiTokenMatches(const QString& presented, const QString& kept);

}  // namespace settings
