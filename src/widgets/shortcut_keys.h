#pragma once
// The keys of the live meeting's frequent actions, in one place: the windows take their
// shortcuts from here and the keyboard-shortcuts page lists every row, so the two never
// disagree. Function keys only for the new ones: a text field never takes them, so they
// act the same whichever control has the focus.

#include <QKeySequence>
#include <QString>
#include <vector>

class QAbstractButton;

namespace shortcuts {

inline const QKeySequence kShortcutsPage{Qt::Key_F1};
inline const QKeySequence kMeetingDashboard{Qt::Key_F2};
inline const QKeySequence kRollCall{Qt::Key_F3};
inline const QKeySequence kVoteDashboard{Qt::Key_F4};
inline const QKeySequence kStartMeeting{Qt::Key_F5};
inline const QKeySequence kEndMeeting{Qt::SHIFT | Qt::Key_F5};
inline const QKeySequence kNextSpeaker{Qt::Key_F6};
inline const QKeySequence kCloseMicrophone{Qt::Key_F7};
inline const QKeySequence kStartVote{Qt::Key_F9};
inline const QKeySequence kEndVote{Qt::Key_F10};
inline const QKeySequence kCancelVote{Qt::SHIFT | Qt::Key_F9};
inline const QKeySequence kSpeakingTimes{Qt::CTRL | Qt::Key_T};
inline const QKeySequence kQuit{Qt::ALT | Qt::Key_F4};

// One row of the page: what the keys do, the keys, and the window they work in.
struct Row {
  QString action;
  QString keys;
  QString window;
};

// Every shortcut of the console, in the order the page shows them.
std::vector<Row> Rows();

// The text as the page and tooltips show keys ("F9", "Shift+F9").
QString KeysText(const QKeySequence& keys);

// Gives a button a shortcut besides its mnemonic, acting only while the button could be
// pressed, and says it in the tooltip ("Aloita äänestys (F9)").
void Give(QAbstractButton* button, const QKeySequence& keys);

// A tooltip with the keys after it.
QString WithKeys(const QString& tooltip, const QKeySequence& keys);

}  // namespace shortcuts
