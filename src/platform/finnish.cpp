#include "platform/finnish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace finnish {

QLocale Locale() { return QLocale(QLocale::Finnish, QLocale::Finland); }

QString DateText(QDate date) { return Locale().toString(date, QLocale::ShortFormat); }

bool UseFinnish() {
  QLocale::setDefault(Locale());
  // Installed once for the whole run; the application keeps a pointer to it.
  static QTranslator* translator = nullptr;
  if (translator != nullptr) return true;
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (!qt->load(Locale(), QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  translator = qt;
  return true;
}

}  // namespace finnish
