#pragma once
// Drives a modal window in a test: runs an action on the next window of a given object
// name once it is shown and its own event loop runs, so that exec() can be called
// normally.

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class WhenShown : public QObject {
 public:
  static void Next(const QString& objectName, std::function<void(QWidget*)> action) {
    qApp->installEventFilter(new WhenShown(objectName, std::move(action)));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        watched->objectName() == objectName_ && static_cast<QWidget*>(watched)->isWindow()) {
      qApp->removeEventFilter(this);
      auto* window = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, window, [action = std::move(action_), window] { action(window); });
      deleteLater();
    }
    return false;
  }

 private:
  WhenShown(const QString& objectName, std::function<void(QWidget*)> action)
      : objectName_(objectName), action_(std::move(action)) {}

  QString objectName_;
  std::function<void(QWidget*)> action_;
};

// Answers the next text inputs in turn: types each text and presses OK; an empty optional
// presses Cancel.
inline void AnswerTextInputs(std::vector<std::optional<QString>> texts) {
  if (texts.empty()) return;
  WhenShown::Next(QStringLiteral("InputStringForm"), [texts](QWidget* input) mutable {
    const auto text = texts.front();
    texts.erase(texts.begin());
    AnswerTextInputs(texts);
    if (!text) {
      input->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
      return;
    }
    input->findChild<QLineEdit*>(QStringLiteral("TextInput"))->setText(*text);
    input->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  });
}
