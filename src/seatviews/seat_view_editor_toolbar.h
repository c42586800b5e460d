#pragma once
// SeatViewEditorToolbar: the seat-view editor's tool window. Views are chosen,
// created, copied, renamed, deleted and saved here; the background colour and picture
// set; seats added, copied, removed, stepped through and compared with the seating list;
// the current object's shape, colours, outlines, angle, place and size set by buttons and
// keys; selected seats aligned; edits undone and redone; the drawing zoomed and snapped
// to a grid.

#include <QStringList>
#include <QWidget>
#include <array>

#include "seatviews/seat_edit_ops.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class CopyToAllSeatsDialog;
class SeatViewEditor;

namespace widgets {
class ColorButton;
}
namespace seatviews {
class OutlinePreview;
}

class SeatViewEditorToolbar : public QWidget {
  Q_OBJECT

 public:
  explicit SeatViewEditorToolbar(SeatViewEditor& drawing);
  ~SeatViewEditorToolbar() override;

  // Fills the view choice (the selected view first) and loads it.
  void FormShow();
  // The save question before the loaded view is left: false when the operator cancels.
  bool SaveQuestion();
  void SaveView();
  // Loads the view of the choice's entry (after the save question).
  void LoadView();
  void MarkModified();

  void SelectViewComboBoxChange(int index);
  void NewViewButtonClick(bool copy);
  void DeleteViewButtonClick();
  void RenameViewButtonClick();
  void BackgroundColorChosen(int color);
  void SelectBackgroundImageButtonClick();
  void NoBackgroundImageButtonClick();
  void CentreButtonClick();
  void StretchButtonClick();

  // Copy with several seats selected copies them all (CopySelection).
  void AddSeatButtonClick(bool copy);
  void CopySelection();
  void RemoveSeatButtonClick();
  void CopyToAllButtonClick();
  void CompareButtonClick();
  void SelectSeatSpinChange(int value);
  void ChooseObject(int k);
  void ShapeComboBoxChange(int index);
  void AsYesCheckBoxClick();
  void OutlineWidthStep(bool on, int delta);
  void AngleSpinChange(int value);
  void PositionStep(seatviews::edit::Direction direction, bool fast);
  void SizeStep(seatviews::edit::Direction direction, bool fast);
  void AlignButtonClick(seatviews::edit::Align align);
  void UndoButtonClick();
  void RedoButtonClick();
  // A key of the keyboard box (or of the drawing): true when it was one of the editor's.
  bool SpeedEditKey(QKeyEvent* event);

  // After the seats changed: the seat and object controls show the current seat.
  void RefreshSeatControls();
  void RefreshObjectControls();
  void ShowPaintBoxSize();
  void ShowZoom();

  // The picture file dialog: the chosen file or empty. Tests put their own here.
  using PictureChooser = std::function<QString(QWidget* parent, const QString& folder)>;
  static PictureChooser& PictureDialog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  static QGroupBox* Group(QWidget* parent, int text, const char* name);
  void BuildViewGroup(QWidget* box);
  void BuildSeatGroup(QWidget* box);
  void BuildObjectGroup(QWidget* box);
  void BuildStepButtons(QWidget* box);
  void BuildArrangeRow(QWidget* box);
  // Sized to its groups, or to the screen when that is lower (the groups then scroll), and
  // placed on the screen beside the drawing or over its right edge.
  void PlaceOnScreen();
  void FillViewCombo(std::int64_t select);
  // The ViewID of the loaded view (0: none) and a view's entry in the choice (-1: none).
  std::int64_t LoadedViewId() const;
  int IndexOfView(std::int64_t id) const;
  // The choice goes back to the loaded view's entry.
  void ShowLoadedView();
  // The state group on the current seat; the seat it was on before goes dark.
  void ApplyStateToCurrent();
  // After an undo or redo: every seat dark, the state group to be applied again.
  void ReapplyState();
  // Loads the picture file: a name it cannot show leaves no picture; the field shows the
  // file name.
  void LoadPicture(const QString& file);
  bool IsDefaultView() const;
  // The name question; own is the entry that may keep its name (-1: none).
  std::optional<QString> AskViewName(int own);
  // After an edit (or an undo): picture, controls and drawing follow the view.
  void AfterEdit(bool edited);
  QPushButton* Button(QWidget* parent, const QString& text, const char* name, const QString& hint = {});

  SeatViewEditor& drawing_;
  CopyToAllSeatsDialog* allForm_;
  int loadedIndex_ = -1;
  unsigned rememberedSeat_ = 0;
  unsigned stateSeat_ = 0;  // the seat the state group was last applied to
  bool placedWithFrame_ = false;
  bool settingSpin_ = false;
  QString pictureFolder_;
  QStringList customColors_;

  QComboBox* SelectViewComboBox;
  widgets::ColorButton* BackgroundColorButton;
  QLineEdit* SelectBackgroundImageEdit;
  QPushButton* NoBackgroundImageButton;
  QLabel* ShowPaintBoxSize_;
  QPushButton* SaveButton;
  QSpinBox* SelectSeatRzSpinEdit;
  QCheckBox* DefaultCheckBox;
  QButtonGroup* showGroup_;
  QButtonGroup* stateGroup_;
  QButtonGroup* objectGroup_;
  QComboBox* ShapeComboBox;
  QCheckBox* AsYesCheckBox;
  widgets::ColorButton *OnColorButton, *OffColorButton, *OnOutlineColorButton, *OffOutlineColorButton;
  seatviews::OutlinePreview *OnOutlineWidthPreview, *OffOutlineWidthPreview;
  QSpinBox* AngleRzSpinEdit;
  QRadioButton *MoveObjectRadioButton, *MoveGroupRadioButton;
  QLabel* ObjectSizeLabel;
  QWidget* SpeedEditListBox;
  QSpinBox* GridSpinBox;
  QCheckBox* SnapCheckBox;
  QLabel* ZoomLabel;
  QPushButton *UndoButton, *RedoButton;
  std::vector<QWidget*> seatControls_;    // need a seat
  std::vector<QWidget*> objectControls_;  // need a defined object
  std::vector<QWidget*> offLookControls_;  // not for an as-yes object
};
