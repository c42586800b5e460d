#pragma once
// What a keyboard and screen-reader user meets in one window: the controls Tab can reach,
// the names a screen reader reads for them, the symbol buttons' tooltips, the mnemonics and
// where Tab goes. Each rule returns its failures as lines, so a test shows all of them.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <map>

namespace keyboardwalk {

// A control's name as a screen reader gets it: Qt's accessible name, which is the
// accessibleName, else the text of a label whose buddy it is, else its own text.
inline QString AccessibleName(QWidget* w) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  return face ? face->text(QAccessible::Name).trimmed() : QString();
}

inline QString Describe(QWidget* w) {
  const QString name = w->objectName().isEmpty() ? QStringLiteral("(no objectName)") : w->objectName();
  return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), name);
}

// An unchecked radio button of an exclusive group with a checked member is not a Tab stop:
// Tab enters the group at its checked button and the arrows move within it.
inline bool SkippedRadio(QWidget* w) {
  auto* radio = qobject_cast<QRadioButton*>(w);
  if (radio == nullptr || radio->isChecked() || !radio->autoExclusive()) return false;
  for (QObject* sibling : radio->parent()->children()) {
    auto* other = qobject_cast<QRadioButton*>(sibling);
    if (other != nullptr && other->isChecked() && other->autoExclusive()) return true;
  }
  return false;
}

// The controls of the window that take the focus by Tab, as shown now.
inline QList<QWidget*> TabStops(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() != nullptr) continue;
    if (SkippedRadio(w)) continue;
    out.push_back(w);
  }
  return out;
}

inline QStringList UnnamedControls(QWidget* window) {
  QStringList out;
  for (QWidget* w : TabStops(window))
    if (AccessibleName(w).isEmpty()) out << Describe(w) + QStringLiteral(" has no accessible name");
  return out;
}

// A button that shows a symbol or an icon and no word says what it does in its tooltip.
// A grid's corner button (select all) is the toolkit's own and takes no focus.
inline QStringList SymbolButtonsWithoutTooltip(QWidget* window) {
  QStringList out;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (b->window() != window || !b->isVisibleTo(window)) continue;
    if (b->focusPolicy() == Qt::NoFocus && qobject_cast<QToolButton*>(b) == nullptr) continue;
    bool word = false;
    for (const QChar c : b->text()) word = word || c.isLetter();
    if (!word && b->toolTip().trimmed().isEmpty()) out << Describe(b) + QStringLiteral(" shows a symbol without a tooltip");
  }
  return out;
}

// The mnemonic letter of a text ("&&" is a plain ampersand), or a null character.
inline QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// Every mnemonic the window answers to now: its buttons, labels with a buddy, group boxes, tabs and the menu bar's titles. Two users of one letter are a clash.
inline QStringList MnemonicClashes(QWidget* window) {
  std::map<QChar, QStringList> users;
  const auto add = [&users](const QString& text, const QString& who) {
    const QChar c = Mnemonic(text);
    if (!c.isNull()) users[c] << who + QStringLiteral(" \"") + text + QLatin1Char('"');
  };
  const auto shown = [window](QWidget* w) { return w->window() == window && w->isVisibleTo(window); };
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (shown(b)) add(b->text(), Describe(b));
  for (QLabel* l : window->findChildren<QLabel*>())
    if (shown(l) && l->buddy() != nullptr) add(l->text(), Describe(l));
  for (QGroupBox* g : window->findChildren<QGroupBox*>())
    if (shown(g)) add(g->title(), Describe(g));  // a plain box's mnemonic focuses its first control
  for (QTabBar* t : window->findChildren<QTabBar*>())
    if (shown(t))
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i), Describe(t));
  for (QMenuBar* m : window->findChildren<QMenuBar*>())
    if (shown(m))
      for (QAction* a : m->actions()) add(a->text(), QStringLiteral("menu"));
  QStringList out;
  for (const auto& [letter, who] : users)
    if (who.size() > 1) out << QStringLiteral("Alt+%1: %2").arg(letter, who.join(QStringLiteral(", ")));
  return out;
}

// Every key sequence the window's actions and shortcuts answer to. Two users of one
// sequence are a clash: only one of them would ever act.
inline QStringList ShortcutClashes(QWidget* window) {
  std::map<QString, QStringList> users;
  for (QAction* a : window->findChildren<QAction*>())
    for (const QKeySequence& keys : a->shortcuts()) users[keys.toString()] << a->objectName() + QLatin1Char(' ') + a->text();
  for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
    auto* owner = qobject_cast<QWidget*>(shortcut->parent());
    for (const QKeySequence& keys : shortcut->keys())
      users[keys.toString()] << (owner ? Describe(owner) : QStringLiteral("QShortcut"));
  }
  QStringList out;
  for (const auto& [keys, who] : users)
    if (!keys.isEmpty() && who.size() > 1) out << keys + QStringLiteral(": ") + who.join(QStringLiteral(", "));
  return out;
}

// Tab pressed on the window from its first stop: the widgets it reaches in order, the first
// one first, up to where it comes back to the first (`back`) or `presses` presses.
struct TabWalk {
  bool firstTookFocus = false;
  bool back = false;
  QList<QWidget*> reached;
};
inline TabWalk WalkTab(QWidget* window, qsizetype presses) {
  TabWalk walk;
  const QList<QWidget*> stops = TabStops(window);
  if (stops.isEmpty()) return walk;
  QWidget* first = stops.front();
  first->setFocus(Qt::TabFocusReason);
  walk.firstTookFocus = window->focusWidget() == first;
  if (!walk.firstTookFocus) return walk;
  walk.reached << first;
  for (qsizetype step = 0; step < presses && !walk.back; ++step) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(window, &tab);
    QWidget* now = window->focusWidget();
    if (now == nullptr) break;
    walk.back = now == first;
    if (!walk.back) walk.reached << now;
  }
  return walk;
}

// Every stop is reached and the walk comes back to where it began. Inside a grid Tab first
// walks its cells; the walk counts a grid as one stop, as the window's own focus chain does.
inline QStringList TabWalkFailures(QWidget* window) {
  const QList<QWidget*> stops = TabStops(window);
  if (stops.isEmpty()) return {};
  const TabWalk walk = WalkTab(window, 2 * stops.size() + 3);
  if (!walk.firstTookFocus) return {Describe(stops.front()) + QStringLiteral(" does not take the focus")};
  QStringList out;
  if (!walk.back) out << QStringLiteral("Tab does not come back to ") + Describe(stops.front());
  for (QWidget* w : stops)
    if (!walk.reached.contains(w)) out << QStringLiteral("Tab never reaches ") + Describe(w);
  return out;
}

// The object names of the window's Tab stops in the order Tab reaches them from the first.
inline QStringList TabOrder(QWidget* window) {
  QStringList out;
  for (QWidget* w : WalkTab(window, TabStops(window).size()).reached) out << w->objectName();
  return out;
}

// A grid's shown columns have headings, which a screen reader announces with each cell:
// every column heading the grid's accessible table gives has a name.
inline QStringList GridsWithoutHeadings(QWidget* window) {
  QStringList out;
  for (QTableView* grid : window->findChildren<QTableView*>()) {
    if (grid->window() != window || !grid->isVisibleTo(window) || !grid->model()) continue;
    if (grid->horizontalHeader()->isHidden()) {
      out << Describe(grid) + QStringLiteral(" hides its column headings");
      continue;
    }
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    int headings = 0;
    for (int i = 0; table && i < table->childCount(); ++i) {
      QAccessibleInterface* child = table->child(i);
      if (!child || child->role() != QAccessible::ColumnHeader) continue;
      ++headings;
      if (child->text(QAccessible::Name).trimmed().isEmpty())
        out << Describe(grid) + QStringLiteral(" column %1 has no heading").arg(headings - 1);
    }
    if (headings == 0 && grid->model()->columnCount() > 0)
      out << Describe(grid) + QStringLiteral(" announces no column headings");
  }
  return out;
}

// All the rules at once, each failure a line, on every page of the window's tabs (a
// hidden page's controls take neither Tab nor their mnemonics).
inline QStringList Failures(QWidget* window) {
  const auto now = [window] {
    return UnnamedControls(window) + SymbolButtonsWithoutTooltip(window) + MnemonicClashes(window) +
           ShortcutClashes(window) + TabWalkFailures(window) + GridsWithoutHeadings(window);
  };
  QStringList out = now();
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (tabs->window() != window || !tabs->isVisibleTo(window)) continue;
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (i == shown || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      for (const QString& failure : now())
        if (!out.contains(failure)) out << failure;
    }
    tabs->setCurrentIndex(shown);
  }
  return out;
}

}  // namespace keyboardwalk
