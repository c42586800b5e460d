/*
 * Builds the vote dashboard's widgets, wires them to its handlers, and keeps the operator's view
 * choices and the window's place between openings. The constructor calls BuildControls first. It
 * lays out the setup fields and the vote-type and view radio groups, then calls BuildCounts,
 * BuildButtons and BuildUnstoredLine for the count fields, the action row and the unstored-vote
 * line. Only after that can the saved view indices pick their radio buttons. Typing in the yes, no
 * and matter fields sets their change flags and enables the execute button, unless suppress_ is
 * set by code filling those fields.
 */
#include "vote/vote_dashboard.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/time_text.h"
#include "database/participant_data.h"
#include "dialogs/progress_dialog.h"
#include "platform/qt_strings.h"
#include "widgets/shortcut_keys.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"
#include "vote/bad_readings_dialog.h"
#include "vote/majority_rules_editor.h"
#include "vote/vote_dashboard_record.h"

namespace {

// Makes a count display that is read-only, right-aligned and out of the tab order, so the operator
// can read it but never land in it; hint is a string id passed to QStr.
QLineEdit* NumberField(const char* name, int hint, QWidget* owner) {
  auto* field = new QLineEdit(owner);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  field->setAlignment(Qt::AlignRight);
  field->setToolTip(QStr(hint));
  field->setFocusPolicy(Qt::NoFocus);
  return field;
}

// A zero hint leaves the button without a tooltip, as the execute button uses it.
QPushButton* Button(const char* name, int text, int hint, QWidget* owner) {
  auto* button = new QPushButton(QStr(text), owner);
  button->setObjectName(QString::fromLatin1(name));
  if (hint) button->setToolTip(QStr(hint));
  return button;
}

// The buddy lets the label's mnemonic move focus to the field; vertical centring is always added
// to the given horizontal alignment.
QLabel* Caption(int text, QWidget* buddy, QWidget* owner, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new QLabel(QStr(text), owner);
  label->setBuddy(buddy);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

}  // namespace

// BuildControls must run first, because the view radio groups read below and the handle button
// connected at the end exist only after it.
VoteDashboard::VoteDashboard(VoteDashServices services, QWidget* owner) : QDialog(owner), s_(std::move(services)) {
  setObjectName(QStringLiteral("VoteDashForm"));
  setWindowTitle(QStr(1910));
  BuildControls();
  viewIndex_[0] = s_.store.Read(settings::kDisplaySelectedVoteDisplayDuringVote);
  viewIndex_[1] = s_.store.Read(settings::kDisplaySelectedVoteDisplayAfterVote);
  // A stored view index outside 0 to 4 (one per radio button in each group) falls back to 0 before
  // it picks a button, so button() has a button to return.
  for (int g = 0; g < 2; ++g) {
    if (viewIndex_[g] < 0 || viewIndex_[g] > 4) viewIndex_[g] = 0;
    viewGroups_[g]->button(viewIndex_[g])->setChecked(true);
  }
  windowplace::Restore(s_.store, settings::kVoteDashFormPlace, *this);
  // The dashboard owns the bad-readings dialog; when that dialog reports its final reading
  // finished, the handle button is disabled. Using handleButton_ as the context ties the
  // connection to that button's life.
  badReadings_ = std::make_unique<BadReadingsDialog>(s_.controller, this);
  connect(badReadings_.get(), &BadReadingsDialog::finalReadingFinished, handleButton_,
          [this] { handleButton_->setEnabled(false); });
}

// Writes back the view choices made while open and the window geometry, which the next constructor
// reads again.
VoteDashboard::~VoteDashboard() {
  s_.store.Write(settings::kDisplaySelectedVoteDisplayDuringVote, viewIndex_[0]);
  s_.store.Write(settings::kDisplaySelectedVoteDisplayAfterVote, viewIndex_[1]);
  windowplace::Save(s_.store, settings::kVoteDashFormPlace, *this);
}

void VoteDashboard::BuildControls() {
  auto* layout = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  voteInfoEdit_ = new QLineEdit(this);
  voteInfoEdit_->setObjectName(QStringLiteral("VoteInfoEdit"));
  voteInfoEdit_->setReadOnly(true);
  top->addWidget(Caption(1900, voteInfoEdit_, this), 0, 0);
  top->addWidget(voteInfoEdit_, 0, 1, 1, 3);

  matterOrderEdit_ = new QLineEdit(this);
  matterOrderEdit_->setObjectName(QStringLiteral("MatterOrderEdit"));
  matterOrderEdit_->setReadOnly(true);
  matterOrderEdit_->setToolTip(QStr(1016));
  // The order field is made wide enough for an eight-character text like 00:00:00 plus 24 pixels
  // of frame, measured in the field's own font; the time field below does the same.
  matterOrderEdit_->setMinimumWidth(matterOrderEdit_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 24);
  matterEdit_ = new QLineEdit(this);
  matterEdit_->setObjectName(QStringLiteral("MatterEdit"));
  matterEdit_->setToolTip(QStr(1011));
  top->addWidget(Caption(1015, matterOrderEdit_, this), 1, 0);
  top->addWidget(matterOrderEdit_, 1, 1);
  top->addWidget(Caption(1010, matterEdit_, this), 1, 2);
  top->addWidget(matterEdit_, 1, 3);
  nextMatterButton_ = Button("NextMatterButton", 1002, 1003, this);
  editAgendaButton_ = Button("EditAgendaButton", 1012, 1013, this);
  top->addWidget(nextMatterButton_, 1, 4);
  top->addWidget(editAgendaButton_, 1, 5);

  voteTimeEdit_ = new QLineEdit(this);
  voteTimeEdit_->setObjectName(QStringLiteral("VoteTimeEdit"));
  voteTimeEdit_->setToolTip(QStr(1922));
  voteTimeEdit_->setMinimumWidth(voteTimeEdit_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 24);
  // eventFilter screens this field's keys, letting only digits, colons and editing keys through.
  voteTimeEdit_->installEventFilter(this);
  executeButton_ = Button("VoteExecuteButton", 1923, 0, this);
  top->addWidget(Caption(1921, voteTimeEdit_, this), 2, 0);
  top->addWidget(voteTimeEdit_, 2, 1);
  top->addWidget(executeButton_, 2, 4);

  yesEdit_ = new QLineEdit(this);
  yesEdit_->setObjectName(QStringLiteral("YesVoteDescriptionEdit"));
  // The field itself caps each meaning text at 32 characters.
  yesEdit_->setMaxLength(32);
  noEdit_ = new QLineEdit(this);
  noEdit_->setObjectName(QStringLiteral("NoVoteDescriptionEdit"));
  noEdit_->setMaxLength(32);
  top->addWidget(Caption(1927, yesEdit_, this), 3, 0);
  top->addWidget(yesEdit_, 3, 1, 1, 3);
  top->addWidget(Caption(1929, noEdit_, this), 4, 0);
  top->addWidget(noEdit_, 4, 1, 1, 3);
  ruleCombo_ = new QComboBox(this);
  ruleCombo_->setObjectName(QStringLiteral("MajorityRuleCombo"));
  ruleCombo_->setToolTip(QStr(18537));
  top->addWidget(Caption(18536, ruleCombo_, this), 5, 0);
  top->addWidget(ruleCombo_, 5, 1, 1, 3);
  rulesButton_ = Button("EditRulesButton", 18574, 18550, this);
  top->addWidget(rulesButton_, 5, 4);
  connect(rulesButton_, &QPushButton::clicked, this, [this] { EditRulesButtonClick(); });
  layout->addLayout(top);

  auto* groups = new QHBoxLayout;
  typeBox_ = new QGroupBox(QStr(1931), this);
  typeBox_->setObjectName(QStringLiteral("VoteType"));
  typeGroup_ = new QButtonGroup(this);
  auto* typeLayout = new QVBoxLayout(typeBox_);
  // Radio ids 0 and 1 are the type numbers ChooseVoteType receives; the button texts come from
  // consecutive string ids.
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(QStr(1932 + i), typeBox_);
    radio->setObjectName(QStringLiteral("VoteType%1").arg(i));
    typeLayout->addWidget(radio);
    typeGroup_->addButton(radio, i);
  }
  typeLayout->addStretch();
  groups->addWidget(typeBox_);
  const char* groupNames[] = {"ShowVoteDuringSelectRadioGroup", "ShowVoteAfterSelectRadioGroup"};
  // Two groups of five radio buttons, during the vote (g 0) and after it (g 1); each button's id 0
  // to 4 is the view index kept in viewIndex_ and in the settings.
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(QStr(g == 0 ? 1940 : 1950), this);
    box->setObjectName(QString::fromLatin1(groupNames[g]));
    viewGroups_[g] = new QButtonGroup(this);
    auto* boxLayout = new QVBoxLayout(box);
    for (int i = 0; i < 5; ++i) {
      auto* radio = new QRadioButton(QStr(1941 + i), box);
      radio->setObjectName(QString::fromLatin1(groupNames[g]) + QString::number(i));
      boxLayout->addWidget(radio);
      viewGroups_[g]->addButton(radio, i);
    }
    groups->addWidget(box);
  }
  layout->addLayout(groups);
  layout->addWidget(BuildCounts());
  layout->addWidget(BuildButtons());
  layout->addWidget(BuildUnstoredLine());

  connect(executeButton_, &QPushButton::clicked, this, [this] { VoteExecuteButtonClick(); });
  connect(nextMatterButton_, &QPushButton::clicked, this, [this] { NextMatterButtonClick(); });
  connect(editAgendaButton_, &QPushButton::clicked, this, [this] { EditAgendaButtonClick(); });
  // Leaving the time field applies its text only when it was edited; the Escape handling in
  // eventFilter clears the modified flag, so a restored text is not applied.
  connect(voteTimeEdit_, &QLineEdit::editingFinished, this, [this] {
    if (voteTimeEdit_->isModified()) VoteTimeEditExit();
  });
  // Shared by the yes, no and matter fields: a change sets that field's flag and enables the
  // execute button, but while suppress_ is set, as when code clears the fields, nothing is marked.
  auto changed = [this](bool& mark) {
    if (suppress_) return;
    mark = true;
    executeButton_->setEnabled(true);
  };
  connect(yesEdit_, &QLineEdit::textChanged, this, [this, changed] { changed(yesChanged_); });
  connect(noEdit_, &QLineEdit::textChanged, this, [this, changed] { changed(noChanged_); });
  // textEdited, unlike textChanged, is not raised by setText, so matters filled in by code keep
  // their order number.
  connect(matterEdit_, &QLineEdit::textEdited, this, [this, changed] {
    matterOrderEdit_->clear();  // a matter typed in has no agenda item
    changed(matterChanged_);
  });
  // activated comes only from the operator's pick, so the chosen rule's name is stored at once; a
  // negative index writes nothing.
  connect(ruleCombo_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) s_.store.Write(settings::kMajorityRule, ruleCombo_->itemText(index));
  });
  connect(typeGroup_, &QButtonGroup::idClicked, this, &VoteDashboard::ChooseVoteType);
  // Each lambda captures its group number, so the after-vote group (g 1) calls ChooseView with
  // true.
  for (int g = 0; g < 2; ++g)
    connect(viewGroups_[g], &QButtonGroup::idClicked, this, [this, g](int id) { ChooseView(g == 1, id); });
}

// Lays the count fields out in a grid on their own widget, returned for the main layout: general
// counts and the handle button in rows 0 to 2, the four vote counts under centred captions in rows
// 3 and 4, and the outcome with its reasoning in row 5.
QWidget* VoteDashboard::BuildCounts() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  votersShow_ = NumberField("NumberOfVotersShow", 1952, box);
  timeLeftShow_ = NumberField("VoteTimeLeftShow", 1954, box);
  votesMadeShow_ = NumberField("NumberOfVotesMadeShow", 1956, box);
  badShow_ = NumberField("BadVoteReadingsShow", 1958, box);
  finalLeftShow_ = NumberField("NumberOfFinalVoteReadingsLeftShow", 1966, box);
  handleButton_ = Button("HandleBadReadingsButton", 1969, 1970, box);
  grid->addWidget(Caption(1951, votersShow_, box), 0, 0);
  grid->addWidget(votersShow_, 0, 1);
  grid->addWidget(Caption(1953, timeLeftShow_, box), 0, 2);
  grid->addWidget(timeLeftShow_, 0, 3);
  grid->addWidget(Caption(1955, votesMadeShow_, box), 1, 0);
  grid->addWidget(votesMadeShow_, 1, 1);
  grid->addWidget(Caption(1965, finalLeftShow_, box), 1, 2);
  grid->addWidget(finalLeftShow_, 1, 3);
  grid->addWidget(Caption(1957, badShow_, box), 2, 0);
  grid->addWidget(badShow_, 2, 1);
  grid->addWidget(handleButton_, 2, 2);

  yesShow_ = NumberField("YesVotesShow", 1960, box);
  noShow_ = NumberField("NoVotesShow", 1962, box);
  abstainShow_ = NumberField("AbstainVotesShow", 1964, box);
  absentShow_ = NumberField("AbsentVotesShow", 1968, box);
  // Pairs each count field with its caption's string id, so the loop places one caption over one
  // field per column.
  const std::pair<QLineEdit*, int> counts[] = {{yesShow_, 1959}, {noShow_, 1961}, {abstainShow_, 1963}, {absentShow_, 1967}};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(Caption(counts[i].second, counts[i].first, box, Qt::AlignHCenter), 3, i);
    grid->addWidget(counts[i].first, 4, i);
  }
  outcomeEdit_ = NumberField("VoteOutcomeEdit", 18537, box);
  // Unlike the numbers, the outcome and its reasoning are texts and read left-aligned; the outcome
  // is also bold.
  outcomeEdit_->setAlignment(Qt::AlignLeft);
  QFont bold = outcomeEdit_->font();
  bold.setBold(true);
  outcomeEdit_->setFont(bold);
  reasoningEdit_ = NumberField("VoteReasoningEdit", 18537, box);
  reasoningEdit_->setAlignment(Qt::AlignLeft);
  // Room for a whole line of reasoning ("Jaa 31 (paino 31,0) / annetut äänet 58 > 1/2 → ...").
  reasoningEdit_->setMinimumWidth(reasoningEdit_->fontMetrics().averageCharWidth() * 68);
  grid->addWidget(Caption(18538, outcomeEdit_, box), 5, 0);
  grid->addWidget(outcomeEdit_, 5, 1);
  grid->addWidget(reasoningEdit_, 5, 2, 1, 2);
  connect(handleButton_, &QPushButton::clicked, this, [this] { HandleBadReadingsButtonClick(); });
  return box;
}

QWidget* VoteDashboard::BuildButtons() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  startButton_ = Button("StartVoteButton", 1978, 1980, box);
  doneButton_ = Button("VoteDoneButton", 1997, 1998, box);
  cancelButton_ = Button("CancelVoteButton", 1995, 1996, box);
  shortcuts::Give(startButton_, shortcuts::kStartVote);
  shortcuts::Give(doneButton_, shortcuts::kEndVote);
  shortcuts::Give(cancelButton_, shortcuts::kCancelVote);
  resetButton_ = Button("ClearVoteSystemButton", 1990, 1992, box);
  exitButton_ = Button("ExitVoteButton", 1993, 1994, box);
  // Each menu: its two result items (for the print menu also the two previews), then the
  // two automatic ticks.
  auto menuButton = [this, box](const char* name, int text, int hint, const std::array<int, 4>& items, int offset) {
    auto* button = new QToolButton(box);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStr(text));
    button->setToolTip(QStr(hint));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(button);
    // offset picks where this menu's two result actions land in resultItems_: 0 and 1 for print, 2
    // and 3 for export; items holds the two result texts, then the two automatic-tick texts.
    for (std::size_t i = 0; i < 2; ++i) resultItems_[static_cast<std::size_t>(offset) + i] = menu->addAction(QStr(items[i]));
    // Only the print menu (offset 0) adds the two preview actions, at slots 4 and 5, so all six
    // slots are filled once both menus exist.
    if (offset == 0)
      for (std::size_t i = 0; i < 2; ++i) resultItems_[4 + i] = menu->addAction(QStr(18509 + static_cast<int>(i)));
    menu->addSeparator();
    for (std::size_t i = 0; i < 2; ++i) {
      QAction* automatic = menu->addAction(QStr(items[2 + i]));
      automatic->setCheckable(true);  // not stored: each run of the program starts unticked
      // The automatic ticks use the same offset, so automaticItems_ holds print short, print full,
      // export short and export full.
      automaticItems_[static_cast<std::size_t>(offset) + i] = automatic;
    }
    button->setMenu(menu);
    return button;
  };
  printButton_ = menuButton("PrintVoteResultButton", 1982, 1984, {900, 901, 903, 904}, 0);
  exportButton_ = menuButton("ExportVoteResultButton", 1986, 1988, {910, 912, 915, 916}, 2);
  // The record items added to the export menu get the journal vote only once the phase is Done,
  // and null otherwise; using them counts as exported, which lets Reset skip its confirmation.
  vote::AddRecordItems(
      *exportButton_->menu(), this, s_,
      [this]() -> const db::JournalVote* { return phase_ == vote::DashPhase::Done ? &journalVote_ : nullptr; },
      [this] { resultsExported_ = true; });
  // The names follow the slot order of resultItems_; the first four also name the automatic ticks,
  // with Automatically appended.
  const char* itemNames[] = {"PrintShortResults",   "PrintFullResults",   "ExportShortResults",
                             "ExportFullResults",   "PreviewShortResults", "PreviewFullResults"};
  for (std::size_t i = 0; i < resultItems_.size(); ++i) resultItems_[i]->setObjectName(QString::fromLatin1(itemNames[i]));
  for (std::size_t i = 0; i < automaticItems_.size(); ++i)
    automaticItems_[i]->setObjectName(QString::fromLatin1(itemNames[i]) + QStringLiteral("Automatically"));
  // Slots 0 and 1 print, 2 and 3 export, 4 and 5 preview; false asks for the short report and true
  // for the full one.
  connect(resultItems_[0], &QAction::triggered, this, [this] { PrintResults(false); });
  connect(resultItems_[1], &QAction::triggered, this, [this] { PrintResults(true); });
  connect(resultItems_[2], &QAction::triggered, this, [this] { ExportResults(false); });
  connect(resultItems_[3], &QAction::triggered, this, [this] { ExportResults(true); });
  connect(resultItems_[4], &QAction::triggered, this, [this] { PreviewResults(false); });
  connect(resultItems_[5], &QAction::triggered, this, [this] { PreviewResults(true); });
  for (QWidget* w : std::initializer_list<QWidget*>{startButton_, doneButton_, cancelButton_, printButton_,
                                                    exportButton_, resetButton_, exitButton_})
    row->addWidget(w);
  connect(startButton_, &QPushButton::clicked, this, [this] { StartVoteButtonClick(); });
  connect(doneButton_, &QPushButton::clicked, this, [this] { VoteDoneButtonClick(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelVoteButtonClick(); });
  connect(resetButton_, &QPushButton::clicked, this, [this] { ClearVoteSystemButtonClick(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { ExitVoteButtonClick(); });
  return box;
}

// Only key presses in the vote time field are screened; every other event goes on to the base
// class.
bool VoteDashboard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == voteTimeEdit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Escape puts back the controller's current vote time and clears the modified flag, so the
    // editingFinished handler does not apply it; the key is consumed.
    if (key->key() == Qt::Key_Escape) {
      suppress_ = true;
      voteTimeEdit_->setText(QString::fromStdString(timetext::FormatSeconds(s_.controller.GetVoteTime())));
      voteTimeEdit_->setModified(false);
      suppress_ = false;
      return true;
    }
    const QString text = key->text();
    const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                         key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Left ||
                         key->key() == Qt::Key_Right || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Home ||
                         key->key() == Qt::Key_End;
    // A typed key passes only as a single digit or a colon, so 1:30 can be typed but letters and
    // spaces are eaten; keys with no text, such as Up, are consumed unless listed as editing keys.
    const bool allowed = text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char(':'));
    if (!editing && !allowed) return true;  // every other key is dropped
  }
  return QDialog::eventFilter(watched, event);
}

// Edits rules_ in a modal editor, and cancelling changes nothing. On accept, the edited list is
// written to the settings as text, and LoadRules then reads it back into rules_ and the combo.
void VoteDashboard::EditRulesButtonClick() {
  MajorityRulesEditor form(rules_, this);
  if (form.exec() != QDialog::Accepted) return;
  const QString chosen = ruleCombo_->currentText();
  s_.store.Write(settings::kMajorityRules, QString::fromStdString(vote::FormatRules(form.Rules())));
  // The stored rule choice moves to the first edited rule only when the combo holds no item with
  // its current text, as when it was empty, and the edited list has at least one rule.
  if (ruleCombo_->findText(chosen) < 0 && !form.Rules().empty())
    s_.store.Write(settings::kMajorityRule, QString::fromStdString(form.Rules().front().name));
  LoadRules();
}
