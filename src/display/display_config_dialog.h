#pragma once
// DisplayConfigDialog: the operator sets the looks of the audience display - the
// colours, fonts and bold of every panel and table of its five pages, the automatic column
// widths, the welcome and goodbye pictures and the seat view of the vote results. While
// the dialog is open the display shows sample rows and texts, follows the page being
// edited and shows every change at once; the save button stores the changes, and closing
// with changes not stored asks whether to store them or to go back to the stored looks.

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "display/display_looks.h"
#include "display/preview_rows.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class AudienceDisplay;

namespace settings {
class SettingsStore;
}
namespace seatviews {
class SeatViewStore;
struct ViewEntry;
}

namespace widgets {
class ColorButton;
}

namespace display {
using widgets::ColorButton;
class LookGroupBox;

// What the dialog works on.
struct MainDisplayServices {
  settings::SettingsStore& store;
  AudienceDisplay& display;
  // The seat views to choose from (null: none) and the data module that locates them.
  std::vector<seatviews::ViewEntry>* views = nullptr;
  seatviews::SeatViewStore* seatViews = nullptr;
  // Shows the seat-view editor modally and reloads the view list after; null disables
  // the edit button.
  std::function<void()> editSeatViews;
};
}  // namespace display

class DisplayConfigDialog : public QDialog {
  Q_OBJECT

 public:
  DisplayConfigDialog(display::MainDisplayServices services, QWidget* parent = nullptr);
  ~DisplayConfigDialog() override;

  // The picture file dialog: the path chosen, or empty when cancelled. Tests put their own here.
  using PictureChooser = std::function<QString(QWidget* parent, const QString& title)>;
  static PictureChooser& PictureDialog();

  const display::DisplayProperties& WorkingCopy() const { return working_; }

  void FormShow();
  // True when the dialog may close: nothing unsaved, or the operator's answer stored or
  // dropped it.
  bool FormCloseQuery();
  void FormClose();
  void FormHide();
  void SaveButtonClick();
  // Shows the working copy of the group on the display without storing it.
  void PreviewGroup(display::DisplayGroup group);
  void UpdatePictureControls();
  void EditVoteResultSeatingButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void done(int result) override;

 private:
  struct LookBinding {
    display::LookGroupBox* box;
    display::Look* look;
    display::DisplayGroup group;
  };
  struct ColorBinding {
    widgets::ColorButton* button;
    int* color;
    display::DisplayGroup group;
  };

  void BuildSpeakerListPage();
  void BuildVoteHeaderPage();
  QWidget* BuildVoteSeatingPage();
  void BuildSingleLookPage(int caption, const char* page, const char* group, display::Look& look,
                           display::DisplayGroup displayGroup);
  void BuildWelcomePage();
  display::LookGroupBox* AddLook(QGridLayout* grid, int row, int column, const QString& title, const char* name,
                                 display::Look& look, display::DisplayGroup group);
  widgets::ColorButton* AddColor(const QString& caption, const char* name, int& color, display::DisplayGroup group);
  // The working copy into every control.
  void LoadControls();
  // The display's notebook follows the pages; sub-pages 0 and 1 show the vote table, 2 the
  // bar graph, 3 the seat view.
  void FollowPage();
  void FillSeatViews();
  void StoreSeatView();
  void Changed(display::DisplayGroup group);
  // Pictures: choose, drop, show.
  void SelectPicture(bool goodbye);
  void DropPicture(bool goodbye);
  void ShowPictureFiles();
  void ShowChosenGreeting();

  display::MainDisplayServices services_;
  display::DisplayProperties working_;
  std::vector<LookBinding> looks_;
  std::vector<ColorBinding> colors_;
  std::array<bool, 5> unsaved_{};
  display::PreviewRowsModel speakerSamples_{false}, voteSamples_{true};
  QStringList customColors_;
  bool loading_ = false;
  bool seatViewChanged_ = false;
  bool updatingPictures_ = false;
  bool previewing_ = false;
  bool displayWasShown_ = false;
  int pageBefore_ = 0, voteViewBefore_ = 0;

  QTabWidget *thePageControl_ = nullptr, *voteHeaderPageControl_ = nullptr;
  QCheckBox* columnWidthAutomatic_ = nullptr;
  QCheckBox* showSpeakingTime_ = nullptr;
  QComboBox* seatViewBox_ = nullptr;
  QComboBox* closedVoteObjectBox_ = nullptr;  // the one look of a seat that has voted in a closed vote
  QCheckBox* stateMarksBox_ = nullptr;         // lit objects carry a sign, not colour alone
  QPushButton* editSeatViewButton_ = nullptr;
  QLineEdit *welcomeFile_ = nullptr, *goodbyeFile_ = nullptr;
  QToolButton *noWelcome_ = nullptr, *noGoodbye_ = nullptr;
  QCheckBox *welcomeTransparent_ = nullptr, *goodbyeTransparent_ = nullptr;
  QRadioButton *showWelcome_ = nullptr, *showGoodbye_ = nullptr;
  QPushButton *saveButton_ = nullptr, *closeButton_ = nullptr;
};
