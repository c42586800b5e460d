#pragma once
// The program speaks Finnish whatever the system is set to: dates and times in the Finnish
// form, and Qt's own dialogs (file, print, page set-up, preview) in Finnish.

#include <QDate>
#include <QLocale>
#include <QString>

namespace finnish {

QLocale Locale();

// A date as the program shows and prints it ("13.12.2026").
QString DateText(QDate date);

// Makes Finnish the default locale and installs Qt's Finnish translations; false when the
// translations are not installed (Qt's dialogs then stay in English).
bool UseFinnish();

}  // namespace finnish
