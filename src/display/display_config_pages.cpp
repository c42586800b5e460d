// The pages of the display's configuration dialog, one per page of the display.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/color_button.h"
#include "display/display_config_dialog.h"
#include "display/look_group_box.h"
#include "platform/qt_strings.h"

using namespace display;

namespace {

// Creates an empty page with the given object name and appends it as a tab captioned with the
// string of the given id. The page is returned so a layout can be built on it, and addTab makes
// the tab widget its parent.
QWidget* AddPage(QTabWidget* pages, int caption, const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  pages->addTab(page, QStr(caption));
  return page;
}

// Makes a group box whose title has its surrounding blanks trimmed; it has no parent until a
// layout takes it.
QGroupBox* MakeGroup(const QString& title, const char* name) {
  auto* group = new QGroupBox(title.trimmed());
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

}  // namespace

// Lays out the speaker list's four looks two by two, each box bound by AddLook to a member of
// working_.speakerList, with the two check boxes spanning both columns below them. thePageControl_
// must exist before this runs, because AddPage adds to it.
void DisplayConfigDialog::BuildSpeakerListPage() {
  auto* grid = new QGridLayout(AddPage(thePageControl_, 7550, "SpeakerListTabSheet"));
  const auto group = DisplayGroup::SpeakerList;
  speakerlistproperty& w = working_.speakerList;
  AddLook(grid, 0, 0, QStr(7551), "SpeakerListHeaderGroupBox", w.header, group);
  AddLook(grid, 0, 1, QStr(7552), "SpeakerListFooterGroupBox", w.footer, group);
  AddLook(grid, 1, 0, QStr(7553), "SpeakerListGroupBox", w.list, group);
  AddLook(grid, 1, 1, QStr(7554), "SpeakerListFixedGroupBox", w.fixedRowColumn, group);
  columnWidthAutomatic_ = new QCheckBox(QStr(7555));
  columnWidthAutomatic_->setObjectName(QStringLiteral("ColumnWidthAutomaticCheckBox"));
  grid->addWidget(columnWidthAutomatic_, 2, 0, 1, 2);
  showSpeakingTime_ = new QCheckBox(QStr(19230));
  showSpeakingTime_->setObjectName(QStringLiteral("ShowSpeakingTimeCheckBox"));
  showSpeakingTime_->setToolTip(QStr(19231));
  grid->addWidget(showSpeakingTime_, 3, 0, 1, 2);
  // Row 4 takes all the spare height, so the boxes and check boxes keep their natural height at
  // the top.
  grid->setRowStretch(4, 1);
  // One handler serves both check boxes, because each pair holds a pointer to the
  // speakerlistproperty member its box writes. While loading_ is set a toggle is ignored, so
  // filling the controls from working_ neither writes back nor marks the group changed.
  for (auto [box, value] : {std::pair{columnWidthAutomatic_, &speakerlistproperty::automaticColumnWidth},
                            std::pair{showSpeakingTime_, &speakerlistproperty::showSpeakingTime}})
    connect(box, &QCheckBox::toggled, this, [this, value](bool on) {
      if (loading_) return;
      working_.speakerList.*value = on;
      Changed(DisplayGroup::SpeakerList);
    });
}

// Nests a second tab widget in the vote page. Its sub-pages are added in the order header, table,
// bar graph, seat view, and these are the indices that FollowPage maps to the display's views, so
// reordering the tabs changes what the display shows for a sub-page.
void DisplayConfigDialog::BuildVoteHeaderPage() {
  auto* layout = new QVBoxLayout(AddPage(thePageControl_, 7600, "VoteHeaderTabSheet"));
  voteHeaderPageControl_ = new QTabWidget;
  voteHeaderPageControl_->setObjectName(QStringLiteral("VoteHeaderPageControl"));
  layout->addWidget(voteHeaderPageControl_);
  const auto group = DisplayGroup::VoteHeader;
  voteheaderproperty& w = working_.voteHeader;

  auto* header = new QGridLayout(AddPage(voteHeaderPageControl_, 7610, "VoteHeaderConfigTabSheet"));
  AddLook(header, 0, 0, QStr(7611), "VoteHeaderOverGroupBox", w.overHeader, group);
  AddLook(header, 0, 1, QStr(7612), "VoteHeaderUnderGroupBox", w.underHeader, group);
  auto* voteColors = new QHBoxLayout;
  voteColors->addWidget(AddColor(QStr(7613), "VoteHeaderUnderYesColorButton", w.yesColor, group));
  voteColors->addWidget(AddColor(QStr(7614), "VoteHeaderUnderNoColorButton", w.noColor, group));
  voteColors->addWidget(AddColor(QStr(7615), "VoteHeaderUnderAbstainColorButton", w.abstainColor, group));
  header->addLayout(voteColors, 1, 0, 1, 2);
  header->setRowStretch(2, 1);

  auto* table = new QGridLayout(AddPage(voteHeaderPageControl_, 7620, "VoteHeaderTableTabSheet"));
  AddLook(table, 0, 0, QStr(7621), "VoteHeaderTableGroupBox", w.table, group);
  AddLook(table, 0, 1, QStr(7622), "VoteHeaderTableFixedGroupBox", w.tableFixedRowColumn, group);
  table->setRowStretch(1, 1);

  auto* bars = new QGridLayout(AddPage(voteHeaderPageControl_, 7630, "VoteHeaderBarGraphTabSheet"));
  QGroupBox* barColors = MakeGroup(QStr(7631), "VoteHeaderBarGraphGroupBox");
  // The three bar colour buttons fill row 0 of the group box, and the wrapped hint spans all three
  // columns below them.
  auto* barLayout = new QGridLayout(barColors);
  barLayout->addWidget(AddColor(QStr(7632), "VoteHeaderBarGraphYesColorButton", w.yesBarGraphBackground, group), 0, 0);
  barLayout->addWidget(AddColor(QStr(7633), "VoteHeaderBarGraphNoColorButton", w.noBarGraphBackground, group), 0, 1);
  barLayout->addWidget(
      AddColor(QStr(7634), "VoteHeaderBarGraphAbstainColorButton", w.abstainBarGraphBackground, group), 0, 2);
  auto* hint = new QLabel(QStr(7635));
  hint->setObjectName(QStringLiteral("VoteHeaderBarGraphColorsAreSetHint"));
  hint->setWordWrap(true);
  barLayout->addWidget(hint, 1, 0, 1, 3);
  bars->addWidget(barColors, 0, 0);
  AddLook(bars, 0, 1, QStr(7636), "VoteHeaderBarGraphVoteWeightGroupBox", w.voteWeight, group);
  bars->setRowStretch(1, 1);

  voteHeaderPageControl_->addTab(BuildVoteSeatingPage(), QStr(7650));
}

// The seat view controls never write working_: a choice only sets seatViewChanged_ and enables
// saving, and StoreSeatView later writes the three values to the store directly. saveButton_ is
// read when a signal fires rather than here, so it only has to exist before the operator can use
// these controls.
QWidget* DisplayConfigDialog::BuildVoteSeatingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("VoteHeaderSeatingTabSheet"));
  auto* grid = new QGridLayout(page);
  seatViewBox_ = new QComboBox;
  seatViewBox_->setObjectName(QStringLiteral("SelectVoteResultSeatingOvcComboBox"));
  seatViewBox_->setMinimumContentsLength(24);
  auto* label = new QLabel(QStr(7651));
  label->setBuddy(seatViewBox_);
  editSeatViewButton_ = new QPushButton(QStr(7652));
  editSeatViewButton_->setObjectName(QStringLiteral("EditVoteResultSeatingButton"));
  editSeatViewButton_->setToolTip(QStr(7653));
  // Without an editSeatViews callback the button stays disabled, and the click handler checks the
  // callback as well.
  editSeatViewButton_->setEnabled(static_cast<bool>(services_.editSeatViews));
  grid->addWidget(label, 0, 0);
  grid->addWidget(seatViewBox_, 0, 1);
  grid->addWidget(editSeatViewButton_, 0, 2);
  // A closed vote shows no choice: every seat that has voted shows this one object.
  closedVoteObjectBox_ = new QComboBox;
  closedVoteObjectBox_->setObjectName(QStringLiteral("ClosedVoteSeatObjectComboBox"));
  // Adds four items whose data are 0 to 3, so FillSeatViews can select one by its stored value.
  // The captions come from consecutive string ids, with their '&' accelerator marks removed.
  for (int k = 0; k < 4; ++k) closedVoteObjectBox_->addItem(QStr(6051 + k).remove(QLatin1Char('&')), k);
  closedVoteObjectBox_->setToolTip(QStr(18583));
  auto* closedLabel = new QLabel(QStr(18582));
  closedLabel->setBuddy(closedVoteObjectBox_);
  grid->addWidget(closedLabel, 1, 0);
  grid->addWidget(closedVoteObjectBox_, 1, 1);
  stateMarksBox_ = new QCheckBox(QStr(18678));
  stateMarksBox_->setObjectName(QStringLiteral("SeatStateMarksCheckBox"));
  stateMarksBox_->setToolTip(QStr(18679));
  grid->addWidget(stateMarksBox_, 2, 0, 1, 3);
  grid->setRowStretch(3, 1);
  // Column 3 is empty and takes the spare width, which keeps the three used columns at their
  // natural width.
  grid->setColumnStretch(3, 1);
  const auto changed = [this] {
    seatViewChanged_ = true;
    saveButton_->setEnabled(true);
  };
  // activated and clicked are emitted only for the operator's actions, not for setCurrentIndex or
  // setChecked, so FillSeatViews can fill these controls without marking a change.
  connect(seatViewBox_, &QComboBox::activated, this, changed);
  connect(closedVoteObjectBox_, &QComboBox::activated, this, changed);
  connect(stateMarksBox_, &QCheckBox::clicked, this, changed);
  connect(editSeatViewButton_, &QPushButton::clicked, this,
          &DisplayConfigDialog::EditVoteResultSeatingButtonClick);
  return page;
}

// Builds a page with a single look box. The box has no title of its own because the tab caption
// names it, and the stretches keep it at the top left.
void DisplayConfigDialog::BuildSingleLookPage(int caption, const char* page, const char* group, Look& look,
                                                    DisplayGroup displayGroup) {
  auto* grid = new QGridLayout(AddPage(thePageControl_, caption, page));
  AddLook(grid, 0, 0, QString(), group, look, displayGroup);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
}

void DisplayConfigDialog::BuildWelcomePage() {
  auto* grid = new QGridLayout(AddPage(thePageControl_, 7800, "WelcomeTabSheet"));
  AddLook(grid, 0, 0, QStr(7806), "WelcomeRollCallGroupBox", working_.welcome.look, DisplayGroup::Welcome);

  auto* pictures = new QGridLayout;
  // Builds one picture row: a caption, a read-only field showing the file name, choose and drop
  // buttons and a transparency check box. It then stores the row's widgets in the welcome or
  // goodbye members according to the goodbye flag. Both rows must exist before ShowPictureFiles or
  // UpdatePictureControls runs, because those methods use these members.
  const auto pictureRow = [this, pictures](int row, int caption, const char* edit, const char* select,
                                           const char* none, const char* transparent, bool goodbye) {
    auto* file = new QLineEdit;
    file->setObjectName(QString::fromLatin1(edit));
    file->setReadOnly(true);
    // setText truncates to this length, so a longer file name is shown cut off while the path in
    // working_ stays whole.
    file->setMaxLength(64);
    auto* label = new QLabel(QStr(caption));
    label->setBuddy(file);
    auto* choose = new QToolButton;
    choose->setObjectName(QString::fromLatin1(select));
    choose->setText(QStringLiteral("..."));
    choose->setToolTip(QStr(19365));
    auto* drop = new QToolButton;
    drop->setObjectName(QString::fromLatin1(none));
    drop->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    drop->setToolTip(QStr(19366));
    auto* check = new QCheckBox(QStr(7508));
    check->setObjectName(QString::fromLatin1(transparent));
    pictures->addWidget(label, row, 0);
    pictures->addWidget(file, row, 1);
    pictures->addWidget(choose, row, 2);
    pictures->addWidget(drop, row, 3);
    pictures->addWidget(check, row, 4);
    connect(choose, &QToolButton::clicked, this, [this, goodbye] { SelectPicture(goodbye); });
    connect(drop, &QToolButton::clicked, this, [this, goodbye] { DropPicture(goodbye); });
    // Writes the transparency flag of this row's picture. As with the speaker list boxes, toggles
    // that arrive while loading_ is set are ignored.
    connect(check, &QCheckBox::toggled, this, [this, goodbye](bool on) {
      if (loading_) return;
      (goodbye ? working_.welcome.goodbyeImageTransparent : working_.welcome.welcomeImageTransparent) = on;
      Changed(DisplayGroup::Welcome);
    });
    (goodbye ? goodbyeFile_ : welcomeFile_) = file;
    (goodbye ? noGoodbye_ : noWelcome_) = drop;
    (goodbye ? goodbyeTransparent_ : welcomeTransparent_) = check;
  };
  pictureRow(0, 7801, "WelcomeBMPFileEdit", "SelectWelcomeBMPButton", "NoWelcomeImageBitBtn",
             "WelcomeImageTransparentCheckBox", false);
  pictureRow(1, 7802, "GoodByeBMPFileEdit", "SelectGoodByeBMPButton", "NoGoodbyeImageBitBtn",
             "GoodByeImageTransparentCheckBox", true);
  grid->addLayout(pictures, 1, 0, 1, 2);

  QGroupBox* choice = MakeGroup(QStr(7803), "WelcomeShowImageRadioGroup");
  auto* choiceLayout = new QHBoxLayout(choice);
  showWelcome_ = new QRadioButton(QStr(7804));
  showWelcome_->setObjectName(QStringLiteral("ShowWelcomeImageRadioButton"));
  showGoodbye_ = new QRadioButton(QStr(7805));
  showGoodbye_->setObjectName(QStringLiteral("ShowGoodbyeImageRadioButton"));
  choiceLayout->addWidget(showWelcome_);
  choiceLayout->addWidget(showGoodbye_);
  choiceLayout->addStretch(1);
  grid->addWidget(choice, 0, 1);
  grid->setRowStretch(2, 1);
  // toggled fires for the button turned off as well as for the one turned on, so returning on
  // false runs the handler once per switch. When the switch came from UpdatePictureControls
  // itself, the nested call returns at once because of updatingPictures_.
  for (QRadioButton* radio : {showWelcome_, showGoodbye_})
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      ShowChosenGreeting();
      UpdatePictureControls();
    });
}
