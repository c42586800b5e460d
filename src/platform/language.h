#pragma once
// The user's language as a primary language identifier (the numbering the
// language check of the start-up uses), and that check.

#include <QLocale>

namespace language {

// Primary language id of a Qt language; 0 (neutral) for a language without one.
int PrimaryLanguageId(QLocale::Language lang);

// Primary language id of the system locale.
int UserPrimaryLanguageId();

// True for the ids the console supports: 0-22, 24-31, 33, 35-37, 39, 41, 42, 45, 54, 56.
bool IsSupported(int primaryId);

}  // namespace language
