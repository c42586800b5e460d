// The main-display configuration dialog: what the display shows for each look the operator
// sets, what is stored and when, going back to the stored looks, a font this machine
// lacks, and the greeting pictures.

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "widgets/color_button.h"
#include "display/display_config_dialog.h"
#include "display/audience_display.h"
#include "display/display_pages.h"
#include "display/look_group_box.h"
#include "display/vote_result_page.h"
#include "platform/colors.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

using display::DisplayGroup;

namespace {

// Each test gets a fresh settings file in its own temporary folder; the display and dialog are
// built only when a test asks for them. The colour and picture choosers are replaceable functions
// reached by reference, so the fixture saves them on construction and puts them back in TearDown,
// keeping one test's canned answers out of the next.
class ConfigureMainDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenStore(); }
  void TearDown() override {
    widgets::ColorButton::ColorDialog() = savedColorDialog_;
    DisplayConfigDialog::PictureDialog() = savedPictureDialog_;
  }

  void OpenStore() {
    // The file sits in dir_, a new temporary folder per fixture, so no test sees a settings file
    // left by another.
    store_ = std::make_unique<settings::SettingsStore>(dir_.filePath(QStringLiteral("settings.conf")));
  }
  void CreateDisplay() {
    // The display gets the store when it is built, so a test that writes the store before this
    // call, as the missing-font test does, decides what the display starts with.
    display_ = std::make_unique<AudienceDisplay>(*store_);
    // The lists come from the fixture's snapshots, so a test can publish speakers before the
    // dialog opens.
    display_->SetListSources(&speakers_, &replies_);
    // A fixed size gives grabbed images, as MeterEmpty reads them, a known geometry.
    display_->resize(1024, 768);
  }
  void OpenDialog() {
    // A display the test already made is reused, so the page, matter and speakers set on it before
    // opening carry into the dialog.
    if (!display_) CreateDisplay();
    // Only the store and the display are given; the two null pointers and the empty last member
    // leave the other services unset.
    display::MainDisplayServices services{*store_, *display_, nullptr, nullptr, {}};
    dialog_ = std::make_unique<DisplayConfigDialog>(services);
    dialog_->show();
  }
  template <typename T>
  T* Dialog(const QString& name) const {
    // Returns null when no child has that name; callers dereference the result, so a renamed
    // control shows up as a crash rather than a failed check.
    return dialog_->findChild<T*>(name);
  }
  template <typename T>
  T* Shown(const QString& name) const {
    return display_->findChild<T*>(name);
  }
  void ShowPage(int page, int subPage = 0) {
    // The vote sub-tab is set before the main tab. The cases here use subPage only with page 1,
    // with values 0 to 3.
    Dialog<QTabWidget>(QStringLiteral("VoteHeaderPageControl"))->setCurrentIndex(subPage);
    Dialog<QTabWidget>(QStringLiteral("ThePageControl"))->setCurrentIndex(page);
  }
  // The colour dialog answers with colour.
  void ColorDialogAnswers(const QColor& colour) {
    // Every colour button pressed afterwards gets this colour at once, with no real dialog shown.
    widgets::ColorButton::ColorDialog() = [colour](const QColor&, QWidget*) { return std::optional<QColor>(colour); };
  }
  // A font of this machine that no look uses yet.
  static QString OtherFont() {
    // Returns the first family, compared without case, that differs from the one Arial resolves to
    // here. It returns empty when the machine has no other family, which the tests assert against.
    for (const QString& family : display::MachineFonts())
      if (family.compare(display::FontShownFor(QStringLiteral("Arial")), Qt::CaseInsensitive) != 0) return family;
    return {};
  }

  QTemporaryDir dir_;
  std::unique_ptr<settings::SettingsStore> store_;
  controller::ListSnapshot speakers_, replies_;
  std::unique_ptr<AudienceDisplay> display_;
  std::unique_ptr<DisplayConfigDialog> dialog_;
  dialogs::MessageBoxSeam seam_;
  widgets::ColorButton::Chooser savedColorDialog_ = widgets::ColorButton::ColorDialog();
  DisplayConfigDialog::PictureChooser savedPictureDialog_ = DisplayConfigDialog::PictureDialog();
};

QColor PanelColor(QWidget* w) { return w->palette().color(QPalette::Window); }
QColor TextColor(QWidget* w) { return w->palette().color(QPalette::WindowText); }
// QFontInfo reports the family actually resolved, not the one asked for; the missing-font test
// depends on this.
QString Family(QWidget* w) { return QFontInfo(w->font()).family(); }
// The colour at the top of a meter showing no votes: its empty part.
QColor MeterEmpty(QWidget* w) { return w->grab().toImage().pixelColor(w->width() / 2, 3); }

// Table-driven: each row names a page and sub-tab, a dialog control and what to do with it, then a
// display widget, how to read it and the value expected. QVariant compares colour with colour,
// string with string and bool with bool.
TEST_F(ConfigureMainDisplayTest, EachLookShowsOnTheDisplayAndIsStoredBySave) {
  const QColor chosen(0x12, 0x34, 0x56);
  const QString font = OtherFont();
  ASSERT_FALSE(font.isEmpty());
  // Color and FontColor click "<control>ColorButton" and "<control>FontColorButton", Button clicks
  // the control itself, and Font picks the font in "<control>FontComboBox". BoldOff clicks
  // "<control>BoldCheckBox" once and expects false, so those looks start bold.
  enum class Act { Color, FontColor, Font, BoldOff, Button };
  const struct {
    int page, subPage;
    const char* control;  // a look group, or a colour button
    Act act;
    const char* shown;    // the display's widget
    std::function<QVariant(QWidget*)> read;
    QVariant expected;
  } cases[] = {
      {0, 0, "SpeakerListHeaderGroupBox", Act::Color, "SpeakerQueueHeaderPanel", PanelColor, chosen},
      {0, 0, "SpeakerListHeaderGroupBox", Act::FontColor, "MatterLabel", TextColor, chosen},
      {0, 0, "SpeakerListHeaderGroupBox", Act::Font, "NumberOfReplicatesLabel", Family, font},
      {0, 0, "SpeakerListFooterGroupBox", Act::Color, "SpeakerQueueFooterPanel", PanelColor, chosen},
      {0, 0, "SpeakerListFooterGroupBox", Act::BoldOff, "CurrentSpeakersLabel",
       [](QWidget* w) { return w->font().bold(); }, false},
      {0, 0, "SpeakerListGroupBox", Act::Color, "SpeakerListTable",
       [](QWidget* w) { return w->palette().color(QPalette::Base); }, chosen},
      {0, 0, "SpeakerListGroupBox", Act::FontColor, "ReplyListTable",
       [](QWidget* w) { return w->palette().color(QPalette::Text); }, chosen},
      {0, 0, "SpeakerListFixedGroupBox", Act::Font, "SpeakerListTable",
       [](QWidget* w) { return Family(static_cast<QTableView*>(w)->verticalHeader()); }, font},
      {1, 0, "VoteHeaderOverGroupBox", Act::Color, "VoteResultHeaderPanel1", PanelColor, chosen},
      {1, 0, "VoteHeaderOverGroupBox", Act::Font, "VoteTimeLeftLabel", Family, font},
      {1, 0, "VoteHeaderUnderGroupBox", Act::FontColor, "YesVoteWeightLabel", TextColor, chosen},
      {1, 0, "VoteHeaderUnderGroupBox", Act::BoldOff, "AbstainVoteHeaderLabel",
       [](QWidget* w) { return w->font().bold(); }, false},
      {1, 0, "VoteHeaderUnderYesColorButton", Act::Button, "YesVoteHeaderLabel", TextColor, chosen},
      {1, 0, "VoteHeaderUnderNoColorButton", Act::Button, "NoVoteHeaderLabel", TextColor, chosen},
      {1, 1, "VoteHeaderTableGroupBox", Act::Color, "VoteListTable",
       [](QWidget* w) { return w->palette().color(QPalette::Base); }, chosen},
      {1, 1, "VoteHeaderTableFixedGroupBox", Act::Font, "VoteListTable",
       [](QWidget* w) { return Family(static_cast<QTableView*>(w)->verticalHeader()); }, font},
      {1, 2, "VoteHeaderBarGraphNoColorButton", Act::Button, "NoVoteOvcMeter", MeterEmpty, chosen},
      {1, 2, "VoteHeaderBarGraphVoteWeightGroupBox", Act::Color, "BarGraphVotePanel", PanelColor, chosen},
      {1, 2, "VoteHeaderBarGraphVoteWeightGroupBox", Act::FontColor, "TotalVoteWeightLabel", TextColor, chosen},
      {2, 0, "VoteTimeGroupBox", Act::Color, "ShowVoteTimePanel", PanelColor, chosen},
      {2, 0, "VoteTimeGroupBox", Act::BoldOff, "VoteShowTimeTimeLabel",
       [](QWidget* w) { return w->font().bold(); }, false},
      {3, 0, "WelcomeRollCallGroupBox", Act::Color, "WelcomePanel", PanelColor, chosen},
      {3, 0, "WelcomeRollCallGroupBox", Act::Font, "WelcomeLabel", Family, font},
      {4, 0, "VoteSummaryGroupBox", Act::FontColor, "SummaryAbsentVoteCaption", TextColor, chosen},
      {4, 0, "VoteSummaryGroupBox", Act::Font, "SummaryYesVoteResult", Family, font},
  };
  // The store is not reset between cases, so an earlier case's save is already stored; stored is
  // read afresh for each case.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " -> " + c.shown);
    // The dialog goes first because it was handed the display in its services.
    dialog_.reset();
    display_.reset();
    OpenDialog();
    const display::DisplayProperties stored = display::ReadDisplayProperties(*store_);
    ShowPage(c.page, c.subPage);
    // The display follows the dialog's tab, so the widget read below is on the page shown.
    EXPECT_EQ(display_->CurrentPage(), c.page);
    ColorDialogAnswers(chosen);
    const QString control = QString::fromLatin1(c.control);
    switch (c.act) {
      case Act::Color: Dialog<QToolButton>(control + QStringLiteral("ColorButton"))->click(); break;
      case Act::FontColor: Dialog<QToolButton>(control + QStringLiteral("FontColorButton"))->click(); break;
      case Act::Button: Dialog<QToolButton>(control)->click(); break;
      case Act::BoldOff: Dialog<QCheckBox>(control + QStringLiteral("BoldCheckBox"))->click(); break;
      case Act::Font: {
        auto* box = Dialog<QComboBox>(control + QStringLiteral("FontComboBox"));
        box->setCurrentIndex(box->findText(font));
        break;
      }
    }
    QWidget* shown = Shown<QWidget>(QString::fromLatin1(c.shown));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(c.read(shown), c.expected);
    // Shown at once, stored only by the save button.
    EXPECT_EQ(display::ReadDisplayProperties(*store_), stored);
    auto* save = Dialog<QPushButton>(QStringLiteral("SaveButton"));
    ASSERT_TRUE(save->isEnabled());
    save->click();
    // Saving disables the button until the next change.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(display::ReadDisplayProperties(*store_), dialog_->WorkingCopy());
    EXPECT_NE(display::ReadDisplayProperties(*store_), stored);
    // Nothing left to ask about.
    dialog_->close();
    EXPECT_FALSE(dialog_->isVisible());
    // The seam recorded no question on closing, since nothing was left unsaved.
    EXPECT_TRUE(seam_.Shown().empty());
  }
}

// The colour button's menu lists system colours by name. Picking one stores the system colour
// itself in the working copy, while the display shows its converted colour and the tooltip its
// name.
TEST_F(ConfigureMainDisplayTest, SystemColoursAreOfferedByName) {
  OpenDialog();
  auto* button = Dialog<QToolButton>(QStringLiteral("SpeakerListHeaderGroupBoxColorButton"));
  QAction* window = nullptr;
  for (QAction* entry : button->menu()->actions())
    if (entry->text() == QStr(18715)) window = entry;
  ASSERT_NE(window, nullptr);
  window->trigger();
  EXPECT_EQ(dialog_->WorkingCopy().speakerList.header.background, settings::SystemColor(5));
  EXPECT_EQ(PanelColor(Shown<QWidget>(QStringLiteral("SpeakerQueueHeaderPanel"))), colors::ToQColor(settings::SystemColor(5)));
  EXPECT_EQ(button->toolTip(), QStr(18715));
  // The stored default, button face, is named too.
  EXPECT_EQ(Dialog<QToolButton>(QStringLiteral("SpeakerListFooterGroupBoxColorButton"))->toolTip(), QStr(18725));
}

TEST_F(ConfigureMainDisplayTest, ClosingWithoutStoringGivesBackTheDisplayAsItWas) {
  // The display is given real content first: two speakers, a matter, the bar graph and the welcome
  // page, and it is left hidden. Opening the dialog must replace this with a preview, and closing
  // without storing must bring all of it back.
  CreateDisplay();
  speakers_.Publish({{"Anna Aho", "Org", "Member", "", 0}, {"Bo Berg", "Org", "Member", "", 0}});
  display_->SpeakerListChanged(2);
  display_->SetMatter(QStringLiteral("3. Budget"));
  display_->ShowVoteView(1);  // the bar graph
  display_->ShowPage(AudienceDisplay::kWelcomePage);
  const display::DisplayProperties before = display_->Properties();
  ASSERT_FALSE(display_->isVisible());

  OpenDialog();
  EXPECT_TRUE(display_->isVisible());
  EXPECT_TRUE(display_->PreviewMode());
  // The preview fills the list with 10 sample rows in place of the 2 published, and shows a
  // placeholder matter.
  EXPECT_EQ(Shown<QTableView>(QStringLiteral("SpeakerListTable"))->model()->rowCount(), 10);
  EXPECT_EQ(Shown<QLabel>(QStringLiteral("MatterLabel"))->text(), QStringLiteral("Abcdefgh..."));
  // Every colour change below gets red, whatever the button.
  ColorDialogAnswers(Qt::red);
  Dialog<QToolButton>(QStringLiteral("SpeakerListGroupBoxColorButton"))->click();
  Dialog<QCheckBox>(QStringLiteral("ColumnWidthAutomaticCheckBox"))->click();
  ShowPage(1, 1);
  Dialog<QCheckBox>(QStringLiteral("VoteHeaderTableGroupBoxBoldCheckBox"))->click();
  ShowPage(4);
  Dialog<QToolButton>(QStringLiteral("VoteSummaryGroupBoxFontColorButton"))->click();
  // Guards the rest of the test: without a real difference, the checks after closing would prove
  // nothing.
  ASSERT_NE(display_->Properties(), before);

  // Cancel keeps the dialog open with its changes; No goes back to the stored looks.
  seam_.PresetAnswer(modal::kCancel);
  // Answers are used in order: the first close gets Cancel and the second gets No.
  seam_.PresetAnswer(modal::kNo);
  dialog_->close();
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_TRUE(Dialog<QPushButton>(QStringLiteral("SaveButton"))->isEnabled());
  // After Cancel, the change made on page 4 is still on the display.
  EXPECT_EQ(display_->Properties().voteSummary.look.fontColor, colors::ToStored(Qt::red));
  dialog_->close();
  EXPECT_FALSE(dialog_->isVisible());
  // One question was asked per close.
  ASSERT_EQ(seam_.Shown().size(), 2u);
  EXPECT_EQ(seam_.Shown()[0].text, QStr(7506));

  // No puts back the looks from before, both on the display and in the store, which was never
  // written.
  EXPECT_EQ(display_->Properties(), before);
  EXPECT_EQ(display::ReadDisplayProperties(*store_), before);
  EXPECT_EQ(Shown<QTableView>(QStringLiteral("SpeakerListTable"))->palette().color(QPalette::Base),
            colors::ToQColor(before.speakerList.list.background));
  EXPECT_FALSE(display_->isVisible());
  EXPECT_FALSE(display_->PreviewMode());
  // The page and vote view chosen before opening come back, not the ones the dialog last showed.
  EXPECT_EQ(display_->CurrentPage(), AudienceDisplay::kWelcomePage);
  EXPECT_EQ(display_->VotePage().CurrentView(), display::VoteResultPage::kBarGraphView);
  auto* table = Shown<QTableView>(QStringLiteral("SpeakerListTable"));
  ASSERT_EQ(table->model()->rowCount(), 2);
  EXPECT_EQ(table->model()->index(1, 0).data().toString(), QStringLiteral("Bo Berg"));
  EXPECT_EQ(Shown<QLabel>(QStringLiteral("MatterLabel"))->text(), QStringLiteral("3. Budget"));
}

// Changes on two different pages are both stored by a single Yes, not only the page shown when
// closing.
TEST_F(ConfigureMainDisplayTest, AnsweringYesStoresEveryPage) {
  OpenDialog();
  ColorDialogAnswers(Qt::blue);
  Dialog<QToolButton>(QStringLiteral("SpeakerListHeaderGroupBoxColorButton"))->click();
  ShowPage(2);
  Dialog<QToolButton>(QStringLiteral("VoteTimeGroupBoxFontColorButton"))->click();
  seam_.PresetAnswer(modal::kYes);
  // The close button asks the same question as closing the window.
  Dialog<QPushButton>(QStringLiteral("CloseButton"))->click();
  EXPECT_FALSE(dialog_->isVisible());
  const display::DisplayProperties stored = display::ReadDisplayProperties(*store_);
  EXPECT_EQ(stored.speakerList.header.background, colors::ToStored(Qt::blue));
  EXPECT_EQ(stored.voteTime.look.fontColor, colors::ToStored(Qt::blue));
  EXPECT_EQ(display_->Properties(), stored);
}

TEST_F(ConfigureMainDisplayTest, MissingFontFallsBackAndSaysSo) {
  // The store names a font this machine lacks. The display falls back to a machine font, while the
  // dialog keeps the stored name and explains the fallback in a note.
  store_->Write(settings::kDisplaySLPHeaderFontName, QStringLiteral("NoSuchFontXyz"));
  OpenDialog();
  const QString used = Family(Shown<QLabel>(QStringLiteral("MatterLabel")));
  EXPECT_TRUE(display::MachineFonts().contains(used, Qt::CaseInsensitive)) << used.toStdString();
  EXPECT_EQ(display::FontShownFor(QStringLiteral("NoSuchFontXyz")), used);

  auto* box = Dialog<QComboBox>(QStringLiteral("SpeakerListHeaderGroupBoxFontComboBox"));
  auto* note = Dialog<QLabel>(QStringLiteral("SpeakerListHeaderGroupBoxFontNote"));
  EXPECT_EQ(box->currentText(), QStringLiteral("NoSuchFontXyz"));
  EXPECT_FALSE(note->isHidden());
  // The note gets the stored name first and the family actually used second.
  EXPECT_EQ(note->text(), QStr(18700).arg(QStringLiteral("NoSuchFontXyz"), used));
  // Kept as it is until the operator picks a font of this machine.
  EXPECT_EQ(dialog_->WorkingCopy().speakerList.header.fontName, QStringLiteral("NoSuchFontXyz"));
  // Picking a font the machine has hides the note and shows that font at once.
  box->setCurrentIndex(box->findText(OtherFont()));
  EXPECT_TRUE(note->isHidden());
  EXPECT_EQ(Family(Shown<QLabel>(QStringLiteral("MatterLabel"))), OtherFont());
}

// The seat view's closed-vote look and its state signs are stored by the save button and
// shown again by the next opening; the signs are on until the operator turns them off.
TEST_F(ConfigureMainDisplayTest, SeatViewChoicesAreStoredBySave) {
  OpenDialog();
  // Sub-tab 3 of the vote page holds the seat view's choices.
  ShowPage(1, 3);
  auto* marks = Dialog<QCheckBox>(QStringLiteral("SeatStateMarksCheckBox"));
  EXPECT_TRUE(marks->isChecked());
  marks->click();
  auto* closedLook = Dialog<QComboBox>(QStringLiteral("ClosedVoteSeatObjectComboBox"));
  closedLook->setCurrentIndex(2);
  // Before Save, the store still has the marks on.
  EXPECT_TRUE(store_->Read(settings::kDisplaySeatViewStateMarks));
  Dialog<QPushButton>(QStringLiteral("SaveButton"))->click();
  EXPECT_FALSE(store_->Read(settings::kDisplaySeatViewStateMarks));
  EXPECT_EQ(store_->Read(settings::kDisplayClosedVoteSeatObject), 2);
  // Reopened on the same display and store, the dialog reads its choices back from the store.
  dialog_.reset();
  OpenDialog();
  EXPECT_FALSE(Dialog<QCheckBox>(QStringLiteral("SeatStateMarksCheckBox"))->isChecked());
  EXPECT_EQ(Dialog<QComboBox>(QStringLiteral("ClosedVoteSeatObjectComboBox"))->currentIndex(), 2);
}

TEST_F(ConfigureMainDisplayTest, PictureChoiceFollowsThePicturesThereAre) {
  // The two pictures differ in size (8x4 and 6x6), so the size of the shown picture tells which
  // one is on the greeting page.
  QImage welcome(8, 4, QImage::Format_RGB32), goodbye(6, 6, QImage::Format_RGB32);
  welcome.fill(Qt::green);
  goodbye.fill(Qt::blue);
  const QString welcomeFile = dir_.filePath(QStringLiteral("welcome.bmp"));
  const QString goodbyeFile = dir_.filePath(QStringLiteral("goodbye.bmp"));
  ASSERT_TRUE(welcome.save(welcomeFile) && goodbye.save(goodbyeFile));
  OpenDialog();
  ShowPage(3);
  auto* showWelcome = Dialog<QRadioButton>(QStringLiteral("ShowWelcomeImageRadioButton"));
  auto* showGoodbye = Dialog<QRadioButton>(QStringLiteral("ShowGoodbyeImageRadioButton"));
  const auto pictureSize = [this] { return display_->GreetingPage().Picture().size(); };
  // Recorded before any file is chosen, so it is the size of the default picture.
  const QSize defaultPicture = pictureSize();
  // Neither picture: neither choice, and the default picture.
  EXPECT_FALSE(showWelcome->isEnabled() || showGoodbye->isEnabled());
  EXPECT_FALSE(showWelcome->isChecked() || showGoodbye->isChecked());

  QString next;
  // Captured by reference, so each click gets the file name set just before it.
  DisplayConfigDialog::PictureDialog() = [&next](QWidget*, const QString&) { return next; };
  next = goodbyeFile;
  Dialog<QToolButton>(QStringLiteral("SelectGoodByeBMPButton"))->click();
  // With no picture chosen yet, the first one chosen becomes the one shown.
  EXPECT_TRUE(showGoodbye->isChecked());
  EXPECT_EQ(pictureSize(), goodbye.size());
  next = welcomeFile;
  Dialog<QToolButton>(QStringLiteral("SelectWelcomeBMPButton"))->click();
  // The edit shows only the file name, not the temporary folder's path.
  EXPECT_EQ(Dialog<QLineEdit>(QStringLiteral("WelcomeBMPFileEdit"))->text(), QStringLiteral("welcome.bmp"));
  // Choosing a second picture does not switch to it; the radio button does.
  showWelcome->click();
  EXPECT_EQ(pictureSize(), welcome.size());
  // Dropping the welcome picture while it shows: the goodbye picture takes over.
  Dialog<QToolButton>(QStringLiteral("NoWelcomeImageBitBtn"))->click();
  EXPECT_TRUE(showGoodbye->isChecked());
  EXPECT_FALSE(showWelcome->isEnabled());
  EXPECT_EQ(pictureSize(), goodbye.size());
  // Dropping the last picture leaves neither choice, and the default picture is shown again.
  Dialog<QToolButton>(QStringLiteral("NoGoodbyeImageBitBtn"))->click();
  EXPECT_FALSE(showWelcome->isChecked() || showGoodbye->isChecked());
  EXPECT_EQ(pictureSize(), defaultPicture);
}

}  // namespace
