// The tool window's views: choosing, loading, saving, creating, copying, renaming and
// deleting them; the background colour and picture; centring, stretching, zoom, undo.

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "widgets/color_button.h"
#include "platform/qt_strings.h"
#include "seatviews/seat_view_store.h"
#include "seatviews/seat_view_drawing.h"
#include "seatviews/seat_view_editor.h"
#include "seatviews/seat_view_editor_toolbar.h"

using seatviews::SeatViewEdit;

namespace {
constexpr int kViewNameLength = 32;
}

void SeatViewEditorToolbar::FormShow() {
  FillViewCombo(drawing_.Services().selectedViewId);
  loadedIndex_ = -1;
  LoadView();
  PlaceOnScreen();
}

void SeatViewEditorToolbar::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A window manager adds its frame only after the window was first placed: once it is
  // known, the window is placed again so that the frame fits on the screen too.
  if (!placedWithFrame_ && isVisible() && frameGeometry().size() != size()) {
    placedWithFrame_ = true;
    PlaceOnScreen();
  }
}

void SeatViewEditorToolbar::PlaceOnScreen() {
  // Beside the drawing when the screen has room, else over its right edge; always on screen.
  const QScreen* screen = drawing_.screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QSize frame = frameGeometry().size() - size();
  // The whole of the groups when the screen has room; else as high as the screen, scrolling.
  const auto* scroll = findChild<QScrollArea*>();
  QSize want = scroll && scroll->widget() ? scroll->widget()->sizeHint() : sizeHint();
  want.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  resize(want.boundedTo(room.size() - frame).expandedTo(minimumSize()));
  const QSize outer = size() + frame;
  // The drawing gives way to the left as far as the screen allows, so that both show whole.
  const int overflow = drawing_.frameGeometry().right() + 8 + outer.width() - room.right();
  const int shift = std::min(overflow, drawing_.frameGeometry().left() - room.left());
  if (shift > 0) drawing_.move(drawing_.pos() - QPoint(shift, 0));
  QPoint at = drawing_.frameGeometry().topRight() + QPoint(8, 0);
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.left() + room.width() - outer.width())));
  at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.top() + room.height() - outer.height())));
  move(at);
}

void SeatViewEditorToolbar::FillViewCombo(std::int64_t select) {
  const QSignalBlocker quiet(SelectViewComboBox);
  SelectViewComboBox->clear();
  const auto& views = drawing_.Services().views;
  for (const auto& view : views) SelectViewComboBox->addItem(QString::fromStdString(view.ViewName));
  // The chosen view, or the first when it is not in the list.
  SelectViewComboBox->setCurrentIndex(views.empty() ? -1 : std::max(0, IndexOfView(select)));
}

std::int64_t SeatViewEditorToolbar::LoadedViewId() const {
  const auto& views = drawing_.Services().views;
  return loadedIndex_ >= 0 && loadedIndex_ < static_cast<int>(views.size())
             ? views[static_cast<std::size_t>(loadedIndex_)].ViewID
             : 0;
}

int SeatViewEditorToolbar::IndexOfView(std::int64_t id) const {
  const auto& views = drawing_.Services().views;
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i].ViewID == id) return static_cast<int>(i);
  return -1;
}

void SeatViewEditorToolbar::ShowLoadedView() {
  const QSignalBlocker quiet(SelectViewComboBox);
  SelectViewComboBox->setCurrentIndex(loadedIndex_);
}

bool SeatViewEditorToolbar::SaveQuestion() {
  if (!drawing_.Edit().Modified()) return true;
  switch (dialogs::AskQuestionWithCancel(QStr(6221))) {
    case modal::kYes: SaveView(); return true;
    case modal::kNo: return true;
    default: return false;
  }
}

void SeatViewEditorToolbar::SaveView() {
  seatviews::SeatViewStore& dm = drawing_.Services().dm;
  const SeatViewEdit& edit = drawing_.Edit();
  try {
    // The loaded view, wherever the tables stand (a new view may have been made meanwhile).
    const std::int64_t id = LoadedViewId();
    if (!id) return;
    dm.LocateView(id);
    dm.SaveViewFields(drawing_.DrawSize().width(), drawing_.DrawSize().height(), edit.PicturePath(),
                      edit.BackgroundColor());
    dm.SaveSeats(edit.Seats());
    drawing_.Edit().Saved();
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  AfterEdit(false);
}

void SeatViewEditorToolbar::SelectViewComboBoxChange(int index) {
  if (index == loadedIndex_) return;
  LoadView();
}

void SeatViewEditorToolbar::LoadView() {
  if (loadedIndex_ >= 0 && !SaveQuestion()) {
    ShowLoadedView();
    return;
  }
  const int index = SelectViewComboBox->currentIndex();
  const auto& views = drawing_.Services().views;
  if (index < 0 || index >= static_cast<int>(views.size())) {
    // No view left to show: nothing of the one gone stays on screen or can be saved.
    drawing_.Edit().Seats().clear();
    drawing_.Edit().Loaded(drawing_.Edit().BackgroundColor(), {});
    loadedIndex_ = -1;
    AfterEdit(false);
    return;
  }
  seatviews::SeatViewStore& dm = drawing_.Services().dm;
  dm.LocateView(views[static_cast<std::size_t>(index)].ViewID);
  const seatviews::ViewRecord view = dm.CurrentView();
  SeatViewEdit& edit = drawing_.Edit();
  dm.LoadSeats(edit.Seats(), &drawing_.Canvas(), true);
  LoadPicture(QString::fromStdString(view.BackgroundImage));
  edit.Loaded(view.BackgroundColor, drawing_.Canvas().Picture().File().toStdString());
  drawing_.Canvas().SetBackgroundColor(view.BackgroundColor);
  BackgroundColorButton->SetValue(view.BackgroundColor);
  loadedIndex_ = index;
  rememberedSeat_ = edit.CurrentSeat();
  stateSeat_ = 0;  // the state group goes on to this view's first seat
  drawing_.SetDrawSize(QSize(view.Width, view.Height));
  drawing_.CentreQuietly();
  if (isVisible()) PlaceOnScreen();  // the drawing window may have grown under this one
  AfterEdit(false);
}

void SeatViewEditorToolbar::LoadPicture(const QString& file) {
  auto& picture = drawing_.Canvas().Picture();
  if (file.isEmpty()) {
    picture.Clear();
  } else {
    pictureFolder_ = QFileInfo(file).absolutePath();
    const QString problem = picture.Load(file);
    if (!problem.isEmpty()) dialogs::ShowError(problem);
  }
  SelectBackgroundImageEdit->setText(QFileInfo(picture.File()).fileName());
  NoBackgroundImageButton->setEnabled(!picture.IsNull());
}

bool SeatViewEditorToolbar::IsDefaultView() const {
  return SelectViewComboBox->currentText() == QStr(6220);
}

std::optional<QString> SeatViewEditorToolbar::AskViewName(int own) {
  const auto check = [this, own](const QString& name) -> QString {
    // An empty name is no name: the view list needs one to show.
    if (name.trimmed().isEmpty() || name.size() > kViewNameLength) return QStr(18815);
    for (int i = 0; i < SelectViewComboBox->count(); ++i)
      if (i != own && SelectViewComboBox->itemText(i) == name) return QStr(6227);
    return {};
  };
  return dialogs::AskString(this, QStr(6226), QString(), check, false, kViewNameLength);
}

void SeatViewEditorToolbar::NewViewButtonClick(bool copy) {
  const auto name = AskViewName(-1);
  if (!name) return;
  auto& services = drawing_.Services();
  const std::int64_t loaded = LoadedViewId();
  try {
    // A copy takes the loaded view as it is stored, not its unsaved changes.
    if (loaded) services.dm.LocateView(loaded);
    const std::int64_t id = services.dm.CreateView(name->toStdString(), copy);
    services.dm.LoadViewList(services.views, id);
    FillViewCombo(id);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
    return;
  }
  // The new view loads after the save question for the view left; Cancel stays there.
  loadedIndex_ = IndexOfView(loaded);
  LoadView();
}

void SeatViewEditorToolbar::DeleteViewButtonClick() {
  if (IsDefaultView()) {
    dialogs::ShowError(QStr(6228));
    return;
  }
  const int index = SelectViewComboBox->currentIndex();
  if (index < 0) return;
  QString question = QStr(6229);
  question.replace(QStringLiteral("%s"), SelectViewComboBox->currentText());
  if (dialogs::AskQuestion(question, 1) != modal::kYes) return;
  auto& services = drawing_.Services();
  const std::size_t neighbour = index == 0 ? 1 : static_cast<std::size_t>(index) - 1;
  const std::int64_t next = neighbour < services.views.size() ? services.views[neighbour].ViewID : 0;
  try {
    services.dm.LocateView(services.views[static_cast<std::size_t>(index)].ViewID);
    services.dm.DeleteView();
    services.dm.LoadViewList(services.views, next);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  drawing_.Edit().ClearHistory();
  FillViewCombo(next);
  loadedIndex_ = -1;
  LoadView();
}

void SeatViewEditorToolbar::RenameViewButtonClick() {
  if (IsDefaultView()) {
    dialogs::ShowError(QStr(6230));
    return;
  }
  const int index = SelectViewComboBox->currentIndex();
  if (index < 0) return;
  const auto name = AskViewName(index);
  if (!name) return;
  auto& services = drawing_.Services();
  const std::int64_t id = services.views[static_cast<std::size_t>(index)].ViewID;
  try {
    services.dm.LocateView(id);
    services.dm.RenameView(name->toStdString());
    services.dm.LoadViewList(services.views, id);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  FillViewCombo(id);
  loadedIndex_ = SelectViewComboBox->currentIndex();
}

void SeatViewEditorToolbar::BackgroundColorChosen(int color) {
  drawing_.Edit().SetBackgroundColor(color);
  AfterEdit(true);
}

void SeatViewEditorToolbar::SelectBackgroundImageButtonClick() {
  const QString file = PictureDialog()(this, pictureFolder_);
  if (file.isEmpty()) return;
  LoadPicture(file);
  drawing_.Edit().SetPicturePath(drawing_.Canvas().Picture().File().toStdString());
  AfterEdit(true);
}

void SeatViewEditorToolbar::NoBackgroundImageButtonClick() {
  LoadPicture(QString());
  drawing_.Edit().SetPicturePath({});
  AfterEdit(true);
}

void SeatViewEditorToolbar::CentreButtonClick() {
  drawing_.Edit().CentreEdit(drawing_.DrawSize().width(), drawing_.DrawSize().height());
  AfterEdit(true);
}

void SeatViewEditorToolbar::StretchButtonClick() {
  const auto check = [](const QString& text) -> QString {
    const long long p = seatviews::edit::LeadingNumber(text.toStdString());
    return p >= 20 && p <= 200 ? QString() : QStr(6236);
  };
  const auto typed = dialogs::AskString(this, QStr(6235), QString(), check, false, 3);
  if (!typed) return;
  const int percent = static_cast<int>(seatviews::edit::LeadingNumber(typed->toStdString()));
  drawing_.Edit().Stretch(percent, drawing_.DrawSize().width(), drawing_.DrawSize().height());
  AfterEdit(true);
}

void SeatViewEditorToolbar::UndoButtonClick() {
  if (!drawing_.Edit().Undo()) return;
  ReapplyState();
  AfterEdit(true);
}

void SeatViewEditorToolbar::RedoButtonClick() {
  if (!drawing_.Edit().Redo()) return;
  ReapplyState();
  AfterEdit(true);
}

void SeatViewEditorToolbar::ReapplyState() {
  // A step brings its seats back as they were lit then: all go dark, and the state group
  // lights the current seat again (AfterEdit).
  for (auto& [number, seat] : drawing_.Edit().Seats())
    for (int k = 0; k < seatviews::kObjectCount; ++k) seat.SetState(k, false);
  stateSeat_ = 0;
}

void SeatViewEditorToolbar::MarkModified() { AfterEdit(true); }

void SeatViewEditorToolbar::AfterEdit(bool edited) {
  SeatViewEdit& edit = drawing_.Edit();
  if (edited) {
    drawing_.HoldSeats();  // a stretch, a copy or a move may have taken seats outside
    // An undone or redone picture or colour shows as it now stands.
    if (drawing_.Canvas().Picture().File().toStdString() != edit.PicturePath())
      LoadPicture(QString::fromStdString(edit.PicturePath()));
    drawing_.Canvas().SetBackgroundColor(edit.BackgroundColor());
    BackgroundColorButton->SetValue(edit.BackgroundColor());
  }
  SaveButton->setEnabled(edit.Modified());
  UndoButton->setEnabled(edit.CanUndo());
  RedoButton->setEnabled(edit.CanRedo());
  RefreshSeatControls();
  drawing_.Repaint();
}

void SeatViewEditorToolbar::ShowPaintBoxSize() {
  ShowPaintBoxSize_->setText(QStr(6130) + QStringLiteral("X=%1 Y=%2")
                                              .arg(drawing_.DrawSize().width())
                                              .arg(drawing_.DrawSize().height()));
}

void SeatViewEditorToolbar::ShowZoom() {
  ZoomLabel->setText(QStringLiteral("%1 %").arg(qRound(drawing_.Zoom() * 100)));
}
