/*
 * Returns the built-in page's bytes from the Qt resource, or empty bytes when it cannot be opened.
 */
#include "api/web_view.h"

#include <QFile>

namespace api {

QByteArray WebViewPage() {
  QFile page(QStringLiteral(":/web/display.html"));
  if (!page.open(QIODevice::ReadOnly)) return {};
  return page.readAll();
}

}  // namespace api
