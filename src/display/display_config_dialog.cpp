/*
 * Edits a working copy of the display's looks. Each look box and color button is bound by address
 * to a field of working_ and to a display group. A change applies that group to the display at
 * once without saving and marks it unsaved. Save stores the unsaved groups, and closing with a
 * pending change asks whether to store, drop or stay. While shown, the display is in preview mode
 * and follows the tab in front. Hiding gives back the page, the vote view and the visibility it
 * had before.
 */
#include "display/display_config_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "widgets/color_button.h"
#include "display/audience_display.h"
#include "display/look_group_box.h"
#include "display/vote_result_page.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

using namespace display;

namespace {

// The vote view each sub-page of the vote-header page shows.
VoteResultPage::View VoteViewOfSubPage(int subPage) {
  // Sub-page 2 gives the bar graph, 3 the seat view, and any other index the table.
  switch (subPage) {
    case 2: return VoteResultPage::kBarGraphView;
    case 3: return VoteResultPage::kSeatView;
    default: return VoteResultPage::kTableView;
  }
}

}  // namespace

DisplayConfigDialog::DisplayConfigDialog(MainDisplayServices services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("ConfigureMainDisplayForm"));
  setWindowTitle(QStr(7500));
  // Captured before the pages are built because their controls bind to working_'s fields by
  // address. The later reassignment in FormShow keeps those addresses.
  working_ = services_.display.CaptureDisplayProperties();
  thePageControl_ = new QTabWidget(this);
  thePageControl_->setObjectName(QStringLiteral("ThePageControl"));
  BuildSpeakerListPage();
  BuildVoteHeaderPage();
  BuildSingleLookPage(7700, "VoteTimeTabSheet", "VoteTimeGroupBox", working_.voteTime.look, DisplayGroup::VoteTime);
  BuildWelcomePage();
  BuildSingleLookPage(7900, "VoteSummaryTabSheet", "VoteSummaryGroupBox", working_.voteSummary.look,
                      DisplayGroup::VoteSummary);

  saveButton_ = new QPushButton(QStr(7502), this);
  saveButton_->setObjectName(QStringLiteral("SaveButton"));
  closeButton_ = new QPushButton(QStr(7501), this);
  closeButton_->setObjectName(QStringLiteral("CloseButton"));
  closeButton_->setDefault(true);
  connect(saveButton_, &QPushButton::clicked, this, &DisplayConfigDialog::SaveButtonClick);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(saveButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(thePageControl_);
  layout->addLayout(buttons);

  thePageControl_->setCurrentIndex(0);
  voteHeaderPageControl_->setCurrentIndex(0);
  // Save stays disabled until Changed or PreviewGroup marks a change.
  saveButton_->setEnabled(false);
  customColors_ = widgets::LoadCustomColors(services_.store);
  // Connected after the initial setCurrentIndex calls, so FollowPage does not run while the dialog
  // is still being built.
  connect(thePageControl_, &QTabWidget::currentChanged, this, &DisplayConfigDialog::FollowPage);
  connect(voteHeaderPageControl_, &QTabWidget::currentChanged, this, &DisplayConfigDialog::FollowPage);
}

DisplayConfigDialog::~DisplayConfigDialog() {
  // Released without closing (the program quits): the display is given back all the same.
  if (previewing_) FormHide();
}

DisplayConfigDialog::PictureChooser& DisplayConfigDialog::PictureDialog() {
  // One chooser is shared by every dialog and returned by reference, so callers can replace it.
  static PictureChooser chooser = [](QWidget* parent, const QString& title) {
    return QFileDialog::getOpenFileName(parent, title, QString(), QStringLiteral("BMP (*.bmp *.BMP)"));
  };
  return chooser;
}

// ---- Showing and closing -----------------------------------------------------------------

void DisplayConfigDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A second showing while still previewing does not record the display's state again.
  if (!previewing_) FormShow();
}

// The display's page, vote view and visibility are recorded before Present changes them. loading_
// keeps the controls' signals from LoadControls from counting as changes.
void DisplayConfigDialog::FormShow() {
  AudienceDisplay& display = services_.display;
  loading_ = true;
  pageBefore_ = display.CurrentPage();
  voteViewBefore_ = display.VotePage().CurrentView();
  displayWasShown_ = display.isVisible();
  display.Present();
  working_ = display.CaptureDisplayProperties();
  LoadControls();
  previewing_ = true;
  display.SetPreviewMode(&speakerSamples_, &voteSamples_);
  FollowPage();
  FillSeatViews();
  seatViewChanged_ = false;
  loading_ = false;
  UpdatePictureControls();
  // On one screen the display must not cover the dialog.
  raise();
  activateWindow();
}

void DisplayConfigDialog::LoadControls() {
  for (const LookBinding& binding : looks_) binding.box->SetLook(*binding.look);
  for (const ColorBinding& binding : colors_) binding.button->SetValue(*binding.color);
  columnWidthAutomatic_->setChecked(working_.speakerList.automaticColumnWidth);
  showSpeakingTime_->setChecked(working_.speakerList.showSpeakingTime);
  welcomeTransparent_->setChecked(working_.welcome.welcomeImageTransparent);
  goodbyeTransparent_->setChecked(working_.welcome.goodbyeImageTransparent);
  ShowPictureFiles();
}

void DisplayConfigDialog::done(int result) {
  // Every way of closing passes through FormCloseQuery; a cancelled question keeps the dialog
  // open.
  if (!FormCloseQuery()) return;
  FormClose();
  QDialog::done(result);
}

// Yes stores every group from working_. No reads every group back from the settings into working_
// and applies it without saving. Cancel returns false.
bool DisplayConfigDialog::FormCloseQuery() {
  if (!saveButton_->isEnabled()) return true;
  const int answer = dialogs::AskQuestionWithCancel(QStr(7506));
  if (answer == modal::kYes) {
    StoreSeatView();
    for (DisplayGroup group : kAllDisplayGroups) services_.display.ApplyDisplayProperties(group, working_, true);
  } else if (answer == modal::kNo) {
    // Back to the stored looks, every page's.
    seatViewChanged_ = false;
    for (DisplayGroup group : kAllDisplayGroups) {
      ReadDisplayProperties(services_.store, group, working_);
      services_.display.ApplyDisplayProperties(group, working_, false);
    }
  } else {
    return false;
  }
  unsaved_.fill(false);
  saveButton_->setEnabled(false);
  return true;
}

void DisplayConfigDialog::FormClose() {
  // The preview may have left the goodbye picture up, so closing puts the welcome picture back.
  services_.display.ShowGreetingPicture(AudienceDisplay::Greeting::Welcome);
}

void DisplayConfigDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (previewing_) FormHide();
}

// previewing_ is cleared first so the later hideEvent and the destructor do not repeat this. A
// display that was hidden before the dialog opened is hidden again.
void DisplayConfigDialog::FormHide() {
  AudienceDisplay& display = services_.display;
  previewing_ = false;
  display.VotePage().ShowView(static_cast<VoteResultPage::View>(voteViewBefore_));
  display.ShowPage(pageBefore_);
  if (!displayWasShown_) display.hide();
  widgets::SaveCustomColors(services_.store, customColors_);
  display.ClearPreviewMode();
}

// ---- Changes -----------------------------------------------------------------------------

void DisplayConfigDialog::Changed(DisplayGroup group) {
  if (loading_) return;
  // unsaved_ is indexed by the group's enum value.
  unsaved_[static_cast<std::size_t>(group)] = true;
  PreviewGroup(group);
}

void DisplayConfigDialog::PreviewGroup(DisplayGroup group) {
  services_.display.ApplyDisplayProperties(group, working_, false);
  if (group == DisplayGroup::Welcome) ShowChosenGreeting();
  saveButton_->setEnabled(true);
}

void DisplayConfigDialog::SaveButtonClick() {
  saveButton_->setEnabled(false);
  StoreSeatView();
  // Every page changed since the last store, not only the one in front: a change never
  // stays on the display without being stored or asked about.
  for (DisplayGroup group : kAllDisplayGroups)
    if (unsaved_[static_cast<std::size_t>(group)]) services_.display.ApplyDisplayProperties(group, working_, true);
  unsaved_.fill(false);
}

void DisplayConfigDialog::FollowPage() {
  AudienceDisplay& display = services_.display;
  // The tab index doubles as the display page; ShowPage ignores an index outside its pages.
  display.ShowPage(thePageControl_->currentIndex());
  display.VotePage().ShowView(VoteViewOfSubPage(voteHeaderPageControl_->currentIndex()));
}

LookGroupBox* DisplayConfigDialog::AddLook(QGridLayout* grid, int row, int column, const QString& title,
                                                 const char* name, Look& look, DisplayGroup group) {
  auto* box = new LookGroupBox(title.trimmed(), QString::fromLatin1(name));
  grid->addWidget(box, row, column);
  looks_.push_back({box, &look, group});
  // look refers to a field of working_, which lives as long as the dialog. The box's value is
  // copied into it before Changed previews the group.
  connect(box, &LookGroupBox::lookChanged, this, [this, box, &look, group] {
    look = box->Value();
    Changed(group);
  });
  return box;
}

ColorButton* DisplayConfigDialog::AddColor(const QString& caption, const char* name, int& color,
                                                 DisplayGroup group) {
  auto* button = new ColorButton(caption, QString::fromLatin1(name));
  colors_.push_back({button, &color, group});
  // The stored color value is written into the bound field of working_ before the group is
  // previewed.
  connect(button, &ColorButton::colorChosen, this, [this, &color, group](int stored) {
    color = stored;
    Changed(group);
  });
  return button;
}
