#pragma once
// Who a request or connection is: the token it presents (`Authorization: Bearer <token>`,
// or `?token=<token>` for a browser page) against the viewer and control tokens.

#include <QByteArray>
#include <QUrl>

#include "settings/api_tokens.h"

namespace api {

enum class Access { None, Viewer, Control };

// The token a request presents: the bearer token of its Authorization header, else the
// `token` query item of its address; empty when it presents none.
QString PresentedToken(const QByteArray& authorization, const QUrl& url);
// What that token allows: a control token also reads.
Access AccessOf(const QString& presented, const settings::ApiTokens& tokens);

}  // namespace api
