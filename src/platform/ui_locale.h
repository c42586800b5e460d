#pragma once
// The program speaks its own language (strings::CurrentLanguage()) whatever the system is set
// to: dates, times and numbers in that language's form, and Qt's own dialogs (file, print, page
// set-up, preview) in it too.

#include <QDate>
#include <QLocale>
#include <QString>

namespace uilocale {

// Finnish (Finland) for Finnish, English (United Kingdom) for English.
QLocale Locale();

// A date as the program shows and prints it ("13.12.2026", "13/12/2026").
QString DateText(QDate date);

// Makes the program's locale the default and, for Finnish, installs Qt's Finnish translations
// (Qt's own texts are English already); false when those translations are not installed (Qt's
// dialogs then stay in English).
bool UseProgramLanguage();

}  // namespace uilocale
