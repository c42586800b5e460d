#pragma once
// A real browser for tests and benchmarks: Debian's chromium started headless with its
// DevTools protocol on a port of its own choosing, one page opened at an address, and
// JavaScript evaluated in it over a WebSocket. Nothing here waits by sleeping: every wait
// turns the event loop until the answer is there or the limit passes.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <memory>
#include <unistd.h>

class HeadlessBrowser {
 public:
  // The browser's program, or empty when none is installed.
  static QString Program() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
      const QString found = QStandardPaths::findExecutable(QLatin1String(name));
      if (!found.isEmpty()) return found;
    }
    return {};
  }

  ~HeadlessBrowser() {
    devtools_.close();
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // Starts the browser and opens url in its page; false (with why()) when it cannot.
  bool Open(const QString& url, QSize window = {1920, 1080}) {
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"), QStringLiteral("--remote-debugging-port=0"),
                          QStringLiteral("--user-data-dir=") + profile_.path(),
                          QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                          QStringLiteral("about:blank")};
    if (::geteuid() == 0) arguments.prepend(QStringLiteral("--no-sandbox"));  // root has no sandbox
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(Program(), arguments);
    if (!process_.waitForStarted(10000)) return Fail("the browser did not start");
    // The browser writes the port it listens on into its profile.
    QFile portFile(QDir(profile_.path()).filePath(QStringLiteral("DevToolsActivePort")));
    if (!QTest::qWaitFor([&] { return portFile.exists() && portFile.size() > 0; }, 30000))
      return Fail("the browser gave no DevTools port");
    portFile.open(QIODevice::ReadOnly);
    const QByteArray port = portFile.readLine().trimmed();
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(QString::fromLatin1(port))))));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000)) return Fail("no page list");
    QString pageAddress;
    for (const QJsonValue& target : QJsonDocument::fromJson(reply->readAll()).array())
      if (target[QStringLiteral("type")].toString() == QLatin1String("page"))
        pageAddress = target[QStringLiteral("webSocketDebuggerUrl")].toString();
    if (pageAddress.isEmpty()) return Fail("no page to drive");
    QObject::connect(&devtools_, &QWebSocket::textMessageReceived, [this](const QString& text) {
      const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
      if (message.contains(QStringLiteral("id"))) answers_[message[QStringLiteral("id")].toInt()] = message;
    });
    devtools_.open(QUrl(pageAddress));
    if (!QTest::qWaitFor([&] { return devtools_.state() == QAbstractSocket::ConnectedState; }, 10000))
      return Fail("the DevTools connection did not open");
    Call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}});
    return Wait(QStringLiteral("document.readyState === 'complete' && location.href.startsWith('http')"), 20000) ||
           Fail("the page did not load");
  }

  // The value of a JavaScript expression in the page (null when it failed or took too long).
  QJsonValue Evaluate(const QString& expression, int limitMs = 5000) {
    return Call(QStringLiteral("Runtime.evaluate"),
                {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}}, limitMs)
        [QStringLiteral("result")][QStringLiteral("result")][QStringLiteral("value")];
  }
  QString Text(const QString& elementId) {
    return Evaluate(QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(elementId)).toString();
  }
  // Turns the event loop until the expression is true in the page.
  bool Wait(const QString& expression, int limitMs = 10000) {
    return QTest::qWaitFor([&] { return Evaluate(expression, limitMs).toBool(); }, limitMs);
  }
  QString why() const { return why_; }

 private:
  QJsonObject Call(const QString& method, const QJsonObject& params, int limitMs = 5000) {
    const int id = ++lastId_;
    devtools_.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("method"), method},
                                  {QStringLiteral("params"), params}})
            .toJson(QJsonDocument::Compact)));
    if (!QTest::qWaitFor([&] { return answers_.contains(id); }, limitMs)) return {};
    return answers_.take(id);
  }
  bool Fail(const char* why) {
    why_ = QString::fromLatin1(why);
    return false;
  }

  QTemporaryDir profile_;
  QProcess process_;
  QWebSocket devtools_;
  QHash<int, QJsonObject> answers_;
  int lastId_ = 0;
  QString why_;
};
