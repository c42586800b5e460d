/*
 * Chooses the Qt locale and Qt's translations from the program's language. UseProgramLanguage may
 * be called again after the language changes, because its static translator keeps what the last
 * call installed.
 */
#include "platform/ui_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "common/string_table.h"

namespace uilocale {

QLocale Locale() {
  if (strings::CurrentLanguage() == strings::Language::English)
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
  return QLocale(QLocale::Finnish, QLocale::Finland);
}

QString DateText(QDate date) { return Locale().toString(date, QLocale::ShortFormat); }

bool UseProgramLanguage() {
  QLocale::setDefault(Locale());
  // Installed once for the whole run; the application keeps a pointer to it.
  static QTranslator* translator = nullptr;
  // Any language other than Finnish removes and deletes an installed translator, which returns Qt
  // to its built-in English.
  if (strings::CurrentLanguage() != strings::Language::Finnish) {
    if (translator != nullptr) QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
    return true;
  }
  if (translator != nullptr) return true;
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (!qt->load(Locale(), QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A failed load leaves translator null, so a later call tries again.
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  translator = qt;
  return true;
}

}  // namespace uilocale
