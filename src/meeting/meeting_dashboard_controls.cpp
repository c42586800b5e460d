// The dashboard's controls, their texts and their handlers.
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "meeting/meeting_dashboard.h"
#include "platform/qt_strings.h"
#include "widgets/shortcut_keys.h"

namespace {

// Returns the same pointer, so it can wrap a constructor call. A hint of 0 means no tooltip, which
// is how the close button gets none.
template <typename W>
W* Named(W* widget, const char* name, int hint = 0) {
  widget->setObjectName(QString::fromLatin1(name));
  if (hint != 0) widget->setToolTip(QStr(hint));
  return widget;
}

// With autoDefault off, pressing Enter in the dialog does not click whichever button last had
// focus, so Enter in the matter field reaches only its returnPressed handler.
QPushButton* Button(QWidget* owner, const char* name, int text, int hint) {
  auto* button = Named(new QPushButton(QStr(text), owner), name, hint);
  button->setAutoDefault(false);
  return button;
}

// The buddy lets the caption's mnemonic move focus to the field it names.
QLabel* Caption(QWidget* owner, const char* name, int text, QWidget* buddy) {
  auto* label = Named(new QLabel(QStr(text), owner), name);
  label->setBuddy(buddy);
  return label;
}

// The start and stop times are set by the code, never typed, so these fields take no focus at all.
QLineEdit* ClockEdit(QWidget* owner, const char* name) {
  auto* edit = Named(new QLineEdit(owner), name);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setAlignment(Qt::AlignCenter);
  return edit;
}

}  // namespace

// Each object name matches the handler it triggers, and every text and tooltip comes from the
// string table by number through QStr.
void MeetingDashboard::BuildControls() {
  setObjectName(QStringLiteral("ConferenceDashForm"));
  setWindowTitle(QStr(1030));

  startConferenceButton_ = Button(this, "StartConferenceButton", 1000, 1001);
  stopConferenceButton_ = Button(this, "StopConferenceButton", 1008, 1009);
  shortcuts::Give(startConferenceButton_, shortcuts::kStartMeeting);
  shortcuts::Give(stopConferenceButton_, shortcuts::kEndMeeting);
  nextMatterButton_ = Button(this, "NextMatterButton", 1002, 1003);
  editAgendaButton_ = Button(this, "EditAgendaButton", 1012, 1013);
  closeButton_ = Button(this, "CloseButton", 1040, 0);
  startTimeEdit_ = ClockEdit(this, "StartTimeEdit");
  stopTimeEdit_ = ClockEdit(this, "StopTimeEdit");
  // Read-only like the clock fields, but the order field keeps its focus policy, so it can still
  // be reached with Tab and its text selected.
  matterOrderEdit_ = Named(new QLineEdit(this), "MatterOrderEdit", 1016);
  matterOrderEdit_->setReadOnly(true);
  matterOrderEdit_->setAlignment(Qt::AlignCenter);
  // This is the only field the operator can type in; its two connections are made at the end of
  // this method.
  matterEdit_ = Named(new QLineEdit(this), "MatterEdit", 1011);
  auto* matterOrderLabel = Caption(this, "MatterOrderLabel", 1015, matterOrderEdit_);
  matterOrderLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

  // One menu entry: its object name, its string-table text and the argument-less member that
  // handles it.
  struct Item {
    const char* name;
    int text;
    void (MeetingDashboard::*handler)();
  };
  // InstantPopup opens the menu on a plain click rather than on the arrow alone. Each action also
  // goes into listItems_, so after both menus it holds ten actions, the four print and preview
  // items first.
  const auto menuButton = [this](const char* name, int text, std::initializer_list<Item> items) {
    auto* button = Named(new QToolButton(this), name);
    button->setText(QStr(text));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(button);
    for (const Item& item : items) {
      QAction* action = menu->addAction(QStr(item.text));
      action->setObjectName(QString::fromLatin1(item.name));
      // The handlers take no arguments, so the checked flag that triggered carries is dropped.
      connect(action, &QAction::triggered, this, item.handler);
      listItems_.push_back(action);
    }
    button->setMenu(menu);
    return button;
  };
  printRzMenuButton_ = menuButton(
      "PrintRzMenuButton", 1031,
      {{"PrintPresencePopupMenu", 1033, &MeetingDashboard::PrintPresencePopupMenuClick},
       {"PrintFeePopupMenu", 1034, &MeetingDashboard::PrintFeePopupMenuClick},
       {"PreviewPresencePopupMenu", 17712, &MeetingDashboard::PreviewPresencePopupMenuClick},
       {"PreviewFeePopupMenu", 17713, &MeetingDashboard::PreviewFeePopupMenuClick}});
  exportRzMenuButton_ = menuButton(
      "ExportRzMenuButton", 1032,
      {{"ExportPresenceAsRTFPopupMenu", 1035,
        &MeetingDashboard::ExportPresenceAsRTFPopupMenuClick},
       {"ExportPresenceAsExcelPopupMenu", 1039,
        &MeetingDashboard::ExportPresenceAsExcelPopupMenuClick},
       {"ExportFeeAsRTFPopupMenu", 1036, &MeetingDashboard::ExportFeeAsRTFPopupMenuClick},
       {"ExportFeeAsExcelPopupMenu", 1038, &MeetingDashboard::ExportFeeAsExcelPopupMenuClick},
       {"ExportPresenceAsCsvPopupMenu", 17714,
        &MeetingDashboard::ExportPresenceAsCsvPopupMenuClick},
       {"ExportFeeAsCsvPopupMenu", 17715, &MeetingDashboard::ExportFeeAsCsvPopupMenuClick}});

  // Rows: 0 the four buttons, 1 the captions, 2 the fields, 3 and 4 the matter caption and field
  // across all four columns, 5 the bottom row. Column 3 of rows 1 and 2 stays empty.
  auto* grid = new QGridLayout(this);
  grid->addWidget(startConferenceButton_, 0, 0);
  grid->addWidget(stopConferenceButton_, 0, 1);
  grid->addWidget(nextMatterButton_, 0, 2);
  grid->addWidget(editAgendaButton_, 0, 3);
  grid->addWidget(Caption(this, "StartTimeCaptionLabel", 1018, startTimeEdit_), 1, 0);
  grid->addWidget(Caption(this, "StopTimeCaptionLabel", 1019, stopTimeEdit_), 1, 1);
  grid->addWidget(matterOrderLabel, 1, 2);
  grid->addWidget(startTimeEdit_, 2, 0);
  grid->addWidget(stopTimeEdit_, 2, 1);
  grid->addWidget(matterOrderEdit_, 2, 2);
  grid->addWidget(Caption(this, "MatterLabel", 1010, matterEdit_), 3, 0, 1, 4);
  grid->addWidget(matterEdit_, 4, 0, 1, 4);
  // The stretch pushes the close button to the right edge, away from the two menu buttons.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(printRzMenuButton_);
  bottom->addWidget(exportRzMenuButton_);
  bottom->addStretch();
  bottom->addWidget(closeButton_);
  grid->addLayout(bottom, 5, 0, 1, 4);
  // Tab walks the window as it is read: the buttons' row, the times, the matter, the bottom row.
  QWidget* const order[] = {startConferenceButton_, stopConferenceButton_, nextMatterButton_, editAgendaButton_,
                            startTimeEdit_,        stopTimeEdit_,         matterOrderEdit_,  matterEdit_,
                            printRzMenuButton_,    exportRzMenuButton_,   closeButton_};
  // Each pass links a widget to the one before it, so eleven widgets take ten calls. The two clock
  // fields are listed but take no focus, so Tab passes over them.
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);

  connect(startConferenceButton_, &QPushButton::clicked, this,
          &MeetingDashboard::StartConferenceButtonClick);
  connect(stopConferenceButton_, &QPushButton::clicked, this,
          &MeetingDashboard::StopConferenceButtonClick);
  connect(nextMatterButton_, &QPushButton::clicked, this,
          &MeetingDashboard::NextMatterButtonClick);
  connect(editAgendaButton_, &QPushButton::clicked, this,
          &MeetingDashboard::EditAgendaButtonClick);
  connect(closeButton_, &QPushButton::clicked, this, &MeetingDashboard::CloseButtonClick);
  // textEdited fires only for the operator's own edits, not for setText, so matter text set by the
  // code does not run MatterEditKeyDown.
  connect(matterEdit_, &QLineEdit::textEdited, this, &MeetingDashboard::MatterEditKeyDown);
  connect(matterEdit_, &QLineEdit::returnPressed, this, &MeetingDashboard::MatterEditEnter);
}
