/*
 * Keeps the keyboard-shortcuts page in step with the shortcut constants. Rows lists every action
 * with its keys as text and the window it works in. Give attaches a key to a button and names it
 * in the tooltip, and KeysText and WithKeys format keys the same way for both.
 */
#include "widgets/shortcut_keys.h"

#include <QAbstractButton>
#include <QShortcut>

#include "platform/qt_strings.h"

namespace shortcuts {
namespace {

// A menu entry's text as a line of the page: without its mnemonic and its "...".
QString Plain(int number) {
  // A menu text such as "&Print..." becomes "Print".
  QString text = QStr(number);
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QLatin1String("..."))) text.chop(3);
  return text;
}

}  // namespace

// NativeText gives the platform's own spelling of the keys and modifiers.
QString KeysText(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }

QString WithKeys(const QString& tooltip, const QKeySequence& keys) {
  return QStringLiteral("%1 (%2)").arg(tooltip, KeysText(keys));
}

void Give(QAbstractButton* button, const QKeySequence& keys) {
  // A shortcut of its own beside the button's: the button's one shortcut is its mnemonic.
  auto* shortcut = new QShortcut(keys, button);
  // WindowShortcut fires while the button's window is active, whichever control in it has the
  // focus.
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] {
    // A disabled or hidden button ignores the key, so the shortcut cannot do what a click could
    // not.
    if (button->isEnabled() && button->isVisible()) button->click();
  });
  button->setToolTip(WithKeys(button->toolTip(), keys));
}

std::vector<Row> Rows() {
  const QString main = QStr(18650), lists = QStr(18651), meeting = QStr(1030), vote = QStr(1910),
                delegates = QStr(10000), seating = QStr(11000), agenda = QStr(13000);
  // The rows of the list, delegate, seating and agenda windows give their key sequences inline
  // rather than from the constants, and one action text appears in two windows.
  const auto row = [](const QString& action, const QKeySequence& keys, const QString& window) {
    return Row{action, KeysText(keys), window};
  };
  // This order is the page's order: main window first, then lists, meeting, vote, delegates,
  // seating and agenda.
  return {
      row(QStr(18646), kShortcutsPage, main),
      row(QStr(18652), kMeetingDashboard, main),
      row(QStr(18653), kRollCall, main),
      row(QStr(18654), kVoteDashboard, main),
      row(Plain(18643), kNextSpeaker, main),
      row(Plain(18644), kCloseMicrophone, main),
      row(Plain(19333), kSpeakingTimes, main),
      row(Plain(220), kQuit, main),
      row(QStr(570), QKeySequence(Qt::Key_Enter), lists),
      row(QStr(571), QKeySequence(Qt::CTRL | Qt::Key_Home), lists),
      row(QStr(572), QKeySequence(Qt::CTRL | Qt::Key_Up), lists),
      row(QStr(573), QKeySequence(Qt::CTRL | Qt::Key_Down), lists),
      row(QStr(574), QKeySequence(Qt::CTRL | Qt::Key_End), lists),
      row(QStr(575), QKeySequence(Qt::Key_Delete), lists),
      row(QStr(18655), kStartMeeting, meeting),
      row(QStr(18656), kEndMeeting, meeting),
      row(QStr(1980), kStartVote, vote),
      row(QStr(1998), kEndVote, vote),
      row(QStr(1996), kCancelVote, vote),
      row(Plain(10352), QKeySequence(Qt::Key_Insert), delegates),
      row(Plain(10354), QKeySequence(Qt::CTRL | Qt::Key_Delete), delegates),
      row(Plain(10356), QKeySequence(Qt::CTRL | Qt::Key_C), delegates),
      row(Plain(10358), QKeySequence(Qt::CTRL | Qt::Key_V), delegates),
      row(QStr(10470), QKeySequence(Qt::CTRL | Qt::Key_F), delegates),
      row(Plain(11054), QKeySequence(Qt::Key_Insert), seating),
      row(Plain(11055), QKeySequence(Qt::CTRL | Qt::Key_Delete), seating),
      row(QStr(18657), QKeySequence(Qt::Key_Space), seating),
      row(QStr(10470), QKeySequence(Qt::CTRL | Qt::Key_F), seating),
      row(Plain(11032), QKeySequence(Qt::Key_Insert), agenda),
      row(Plain(11034), QKeySequence(Qt::CTRL | Qt::Key_Delete), agenda),
  };
}

}  // namespace shortcuts
