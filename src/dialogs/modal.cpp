/*
 * Keeps the shared caption in a function-local static string that falls back to the application
 * name while empty.
 */
#include "dialogs/modal.h"

#include <QCoreApplication>

namespace modal {
namespace {

QString& Title() {
  static QString title;
  return title;
}

}  // namespace

const QString& ApplicationTitle() {
  if (Title().isEmpty()) Title() = QCoreApplication::applicationName();
  return Title();
}

void SetApplicationTitle(const QString& title) { Title() = title; }

}  // namespace modal
