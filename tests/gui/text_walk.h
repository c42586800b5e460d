#pragma once
// The texts a window shows in the program's language: its title, every visible control's
// text, tooltip and accessible name, tab and group titles, list items, grid headings and the
// menus. A text holding a word that only the other language's table uses was not taken from
// this language's table (a text typed into the code, or a number the table lacks); data,
// numbers and names are no such words.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QWidget>

#include "common/string_table.h"
#include "keyboard_walk.h"

namespace textwalk {

// The words of a text: runs of letters, leaving out key fingerprints and other groups of hex
// digits ("1a8c-7334-8bad-8e30" holds no word "bad") and tokens with digits in them.
inline QStringList Words(const QString& text) {
  static const QRegularExpression hexGroups(QStringLiteral("\\b[0-9a-f]{4}(-[0-9a-f]{4})+\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression separator(QStringLiteral("[^\\p{L}\\p{N}]+"));
  static const QRegularExpression digit(QStringLiteral("\\p{N}"));
  QStringList out;
  const QString plain = QString(text).remove(QLatin1Char('&')).remove(hexGroups).toLower();
  for (const QString& word : plain.split(separator, Qt::SkipEmptyParts))
    if (word.size() >= 2 && !word.contains(digit)) out << word;
  return out;
}

// The words of the other language's table that the program's language never uses.
inline QSet<QString> ForeignWords() {
  const strings::Language shown = strings::CurrentLanguage();
  const strings::Language other =
      shown == strings::Language::English ? strings::Language::Finnish : strings::Language::English;
  QSet<QString> own, foreign;
  for (const auto& entry : strings::Table(shown))
    for (const QString& word : Words(QString::fromStdString(entry.second))) own.insert(word);
  for (const auto& entry : strings::Table(other))
    for (const QString& word : Words(QString::fromStdString(entry.second)))
      if (!own.contains(word)) foreign.insert(word);
  return foreign;
}

inline void MenuTexts(QMenu* menu, const QString& where, QList<QPair<QString, QString>>& out) {
  out.append({where + QStringLiteral(" menu"), menu->title()});
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (action->menu() != nullptr) {
      MenuTexts(action->menu(), where, out);
      continue;
    }
    out.append({where + QStringLiteral(" action ") + action->objectName(), action->text()});
    if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&')).remove(QStringLiteral("...")))
      out.append({where + QStringLiteral(" action tooltip ") + action->objectName(), action->toolTip()});
  }
}

// What the window shows, each text with the control that shows it.
inline QList<QPair<QString, QString>> ShownTexts(QWidget* window) {
  QList<QPair<QString, QString>> out;
  out.append({QStringLiteral("window title"), window->windowTitle()});
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window)) continue;
    const QString where = keyboardwalk::Describe(w);
    out.append({where + QStringLiteral(" tooltip"), w->toolTip()});
    out.append({where + QStringLiteral(" accessible name"), w->accessibleName()});
    if (auto* label = qobject_cast<QLabel*>(w)) out.append({where, label->text()});
    if (auto* button = qobject_cast<QAbstractButton*>(w)) out.append({where, button->text()});
    if (auto* group = qobject_cast<QGroupBox*>(w)) out.append({where, group->title()});
    if (auto* edit = qobject_cast<QLineEdit*>(w)) out.append({where + QStringLiteral(" placeholder"), edit->placeholderText()});
    if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) {
        out.append({where, tabs->tabText(i)});
        out.append({where + QStringLiteral(" tooltip"), tabs->tabToolTip(i)});
      }
    if (auto* box = qobject_cast<QComboBox*>(w); box && !box->isEditable())
      for (int i = 0; i < box->count(); ++i) out.append({where, box->itemText(i)});
    if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model() != nullptr)
      for (int i = 0; i < header->count(); ++i)
        out.append({where, header->model()->headerData(i, header->orientation()).toString()});
    if (auto* bar = qobject_cast<QMenuBar*>(w))
      for (QAction* action : bar->actions())
        if (action->menu() != nullptr) MenuTexts(action->menu(), where, out);
  }
  for (QWidget* w : window->findChildren<QWidget*>())
    for (QAction* action : w->actions())
      if (action->menu() != nullptr && w->window() == window) MenuTexts(action->menu(), keyboardwalk::Describe(w), out);
  return out;
}

// Every shown text with a word of the other language only.
inline QStringList ForeignTexts(QWidget* window) {
  static const QSet<QString> foreign = ForeignWords();
  QStringList out;
  QSet<QString> told;
  for (const auto& [where, text] : ShownTexts(window)) {
    for (const QString& word : Words(text)) {
      if (!foreign.contains(word)) continue;
      const QString line = QStringLiteral("%1 shows \"%2\" (\"%3\" is not of the program's language)").arg(where, text, word);
      if (!told.contains(line)) out << line;
      told.insert(line);
      break;
    }
  }
  return out;
}

}  // namespace textwalk
