#include "api/api_access.h"

#include <QUrlQuery>

namespace api {

QString PresentedToken(const QByteArray& authorization, const QUrl& url) {
  static const QByteArray kBearer = QByteArrayLiteral("Bearer ");
  if (authorization.startsWith(kBearer)) return QString::fromLatin1(authorization.mid(kBearer.size()).trimmed());
  return QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
}

Access AccessOf(const QString& presented, const settings::ApiTokens& tokens) {
  if (presented.isEmpty()) return Access::None;
  // Both comparisons always run, so the time does not tell which token came close.
  const bool control = settings::ApiTokenMatches(presented, tokens.control);
  const bool viewer = settings::ApiTokenMatches(presented, tokens.viewer);
  if (control) return Access::Control;
  return viewer ? Access::Viewer : Access::None;
}

}  // namespace api
