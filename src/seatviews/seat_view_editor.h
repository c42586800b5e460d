#pragma once
// SeatViewEditor: the seat-view editor's drawing window. It holds the view being
// edited and draws it in ThePaintBox, inside scroll bars for rooms larger than the screen
// and at the zoom chosen; its tool window (SeatViewEditorToolbar) holds the controls.
// Closing with unsaved changes asks whether to save them.

#include <QDialog>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "seatviews/seat_view_canvas.h"
#include "seatviews/seat_view_edit.h"

class QScrollArea;
class QTimer;
class SeatViewEditorToolbar;

namespace settings {
class SettingsStore;
}

namespace seatviews {
class SeatViewDrawing;
class SeatViewStore;
struct ViewEntry;

// What the editor works on.
struct SeatViewEditorServices {
  SeatViewStore& dm;
  std::vector<ViewEntry>& views;
  settings::SettingsStore& store;
  // The view the display uses for vote results: selected first.
  std::int64_t selectedViewId = 0;
  // The comparison with the seating list in its acting mode; apply makes its changes.
  using Apply = std::function<void(const std::vector<std::int64_t>& create, const std::vector<std::int64_t>& remove)>;
  std::function<void(const std::vector<std::int64_t>& viewSeats, const Apply& apply)> compare;
};
}  // namespace seatviews

class SeatViewEditor : public QDialog {
  Q_OBJECT

 public:
  SeatViewEditor(seatviews::SeatViewEditorServices services, QWidget* parent = nullptr);
  ~SeatViewEditor() override;

  seatviews::SeatViewEdit& Edit() { return edit_; }
  seatviews::SeatViewCanvas& Canvas() { return canvas_; }
  seatviews::SeatViewDrawing& PaintBox() { return *paintBox_; }
  SeatViewEditorToolbar* Toolbar() { return toolbar_.get(); }
  const seatviews::SeatViewEditorServices& Services() const { return services_; }

  // The drawing's size in view pixels (what Width and Height store).
  QSize DrawSize() const { return drawSize_; }
  // A loaded view's stored size (empty: never saved, the smallest the rules allow).
  void SetDrawSize(const QSize& stored);
  // The smallest drawing: the seats' spread and the picture.
  QSize SmallestDrawSize();
  // After an edit: the drawing grows to hold its seats and picture, the seats centred in it
  // again, so that what is saved is what the editor shows. It never shrinks here.
  void HoldSeats();
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  void ZoomBy(int steps);
  // Centres the seats in the drawing without an undo step.
  void CentreQuietly();
  // Redraws after the view changed.
  void Repaint();
  // The blink tick (every 500 ms while the window exists).
  void BlinkTick();

  // Ctrl+Z, Ctrl+Shift+Z (also Ctrl+Y).
  bool UndoRedoKey(QKeyEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void FitPaintBox();
  // The save question before the window closes: false when the operator cancels.
  bool MayLeave();

  seatviews::SeatViewEditorServices services_;
  seatviews::SeatViewCanvas canvas_;
  seatviews::SeatViewEdit edit_{&canvas_};
  QScrollArea* scroll_;
  seatviews::SeatViewDrawing* paintBox_;
  std::unique_ptr<SeatViewEditorToolbar> toolbar_;
  QTimer* blinkTimer_;
  int blinkCount_ = 0;
  bool blinkPhase_ = false;
  QSize drawSize_{1, 1};
  double zoom_ = 1.0;
  bool leaveAnswered_ = false;
};
