#pragma once
// The web view of the audience display: one self-contained page (its HTML, CSS and JavaScript
// built into the program) that reads the API's events with the token of its own address and
// shows what the display shows. Served at /display; /display?overlay=1 is the transparent
// form for a stream overlay (the current speaker and the vote result only).

#include <QByteArray>
#include <QString>

namespace api {

inline const QString kWebViewPath = QStringLiteral("/display");
inline const QString kSeatViewPath = QStringLiteral("/display/seat_view.png");

// The page's bytes (UTF-8 HTML).
QByteArray WebViewPage();

// The headers the page is served with: HTML, never cached, no address (with its token) given
// on to another site, and nothing loaded from anywhere but the console.
inline constexpr const char* kWebViewContentType = "text/html; charset=utf-8";
inline constexpr const char* kWebViewSecurityPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
    "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'self'";

}  // namespace api
