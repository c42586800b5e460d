#include "seatviews/seat_view_editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/qt_strings.h"
#include "seatviews/seat_view_store.h"
#include "seatviews/seat_view_drawing.h"
#include "seatviews/seat_view_editor_toolbar.h"
#include "settings/window_place.h"

using namespace seatviews;

namespace {
constexpr double kMinZoom = 0.1, kMaxZoom = 8.0;
constexpr int kUnsavedViewWidth = 320;
}

SeatViewEditor::SeatViewEditor(SeatViewEditorServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("EditVRSeatingForm"));
  setWindowTitle(QStr(6000));
  setSizeGripEnabled(true);
  canvas_.SetSeats(&edit_.Seats());
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PaintBoxScrollArea"));
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);  // the drawing in it takes the focus
  paintBox_ = new SeatViewDrawing(edit_, canvas_);
  paintBox_->setToolTip(QStr(6003).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  paintBox_->setAccessibleName(QStr(18664));
  scroll_->setWidget(paintBox_);
  scroll_->setWidgetResizable(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  canvas_.SetRepaint([this](const QRect& r) { paintBox_->update(r); });
  connect(paintBox_, &SeatViewDrawing::zoomRequested, this, &SeatViewEditor::ZoomBy);
  connect(paintBox_, &SeatViewDrawing::panRequested, this, [this](const QPoint& d) {
    scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->value() - d.x());
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - d.y());
  });
  connect(paintBox_, &SeatViewDrawing::doubleClicked, this, [this] {
    if (toolbar_) {
      toolbar_->show();
      toolbar_->raise();
    }
  });
  resize(640, 480);
  windowplace::Restore(services_.store, settings::kEditVRSeatingFormPlace, *this);
  blinkTimer_ = new QTimer(this);
  blinkTimer_->setInterval(500);
  connect(blinkTimer_, &QTimer::timeout, this, &SeatViewEditor::BlinkTick);
  blinkTimer_->start();
  // Undo and redo from wherever the focus is in the drawing or the tool window, a text
  // field's own undo included.
  qApp->installEventFilter(this);
}

bool SeatViewEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if ((window == this || (toolbar_ && window == toolbar_.get())) && UndoRedoKey(static_cast<QKeyEvent*>(event)))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

SeatViewEditor::~SeatViewEditor() {
  windowplace::Save(services_.store, settings::kEditVRSeatingFormPlace, *this);
  toolbar_.reset();
}

void SeatViewEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  leaveAnswered_ = false;
  if (toolbar_) return;
  toolbar_ = std::make_unique<SeatViewEditorToolbar>(*this);
  toolbar_->show();
  toolbar_->FormShow();
}

void SeatViewEditor::hideEvent(QHideEvent* event) {
  services_.dm.ViewTable.FlushBuffers();
  services_.dm.ObjectTable.FlushBuffers();
  QDialog::hideEvent(event);
}

bool SeatViewEditor::MayLeave() {
  // Asked once per closing: the close button, Alt+F4 and Escape all come here, and a
  // closing window passes through both closeEvent and reject.
  if (leaveAnswered_) return true;
  if (toolbar_ && !toolbar_->SaveQuestion()) return false;
  leaveAnswered_ = true;
  return true;
}

void SeatViewEditor::closeEvent(QCloseEvent* event) {
  if (!MayLeave()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void SeatViewEditor::reject() {
  if (MayLeave()) QDialog::reject();
}

QSize SeatViewEditor::SmallestDrawSize() {
  QSize least(1, 1);
  if (const auto e = edit::ExtentOf(edit_.Seats()))
    least = least.expandedTo(QSize(SaturatedInt(std::int64_t{e->maxX} - e->minX),
                                   SaturatedInt(std::int64_t{e->maxY} - e->minY)));
  return least.expandedTo(canvas_.Picture().NaturalSize().toSize());
}

void SeatViewEditor::SetDrawSize(const QSize& stored) {
  // A view never saved is as narrow as its seats and picture allow, yet wide enough to work
  // in, and as high as the window.
  const QSize unsaved(kUnsavedViewWidth, scroll_->viewport()->height());
  drawSize_ = (stored.isEmpty() ? unsaved : stored).expandedTo(SmallestDrawSize());
  if (std::abs(zoom_ - 1.0) < 1e-9) {
    // The window takes the stored size as far as the screen has room for it; a larger
    // drawing scrolls.
    const QSize frame = size() - scroll_->viewport()->size();
    QSize wanted = drawSize_ + frame;
    if (const QScreen* shownOn = screen())
      wanted = wanted.boundedTo(shownOn->availableGeometry().size() - (frameGeometry().size() - size()));
    const QSize drawing = drawSize_;
    resize(wanted);
    drawSize_ = drawing.expandedTo(drawSize_);  // a window smaller than the drawing scrolls it
  }
  FitPaintBox();
}

void SeatViewEditor::HoldSeats() {
  const QSize held = drawSize_.expandedTo(SmallestDrawSize());
  if (held == drawSize_) return;
  drawSize_ = held;
  FitPaintBox();
  CentreQuietly();
}

void SeatViewEditor::FitPaintBox() {
  canvas_.SetViewSize(drawSize_);
  const QSize shown(std::max(1, static_cast<int>(std::lround(drawSize_.width() * zoom_))),
                    std::max(1, static_cast<int>(std::lround(drawSize_.height() * zoom_))));
  paintBox_->resize(shown);
  canvas_.SetTarget(paintBox_->rect());
  canvas_.RepaintAll();
  if (toolbar_) toolbar_->ShowPaintBoxSize();
}

void SeatViewEditor::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // At 100 % the drawing follows the window (never below the seats' spread and the
  // picture) and the seats are centred again; zoomed, the window only shows more or less.
  if (std::abs(zoom_ - 1.0) > 1e-9 || !toolbar_) return;
  drawSize_ = scroll_->viewport()->size().expandedTo(SmallestDrawSize());
  FitPaintBox();
  CentreQuietly();
}

void SeatViewEditor::SetZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (std::abs(zoom - zoom_) < 1e-9) return;
  // The point in the middle of the window stays there.
  const QPointF middle = paintBox_->ToView(paintBox_->mapFrom(scroll_->viewport(), scroll_->viewport()->rect().center()));
  zoom_ = zoom;
  FitPaintBox();
  const QPointF at = canvas_.ViewTransform().map(middle);
  scroll_->ensureVisible(static_cast<int>(at.x()), static_cast<int>(at.y()), scroll_->viewport()->width() / 2,
                         scroll_->viewport()->height() / 2);
  if (toolbar_) toolbar_->ShowZoom();
}

void SeatViewEditor::ZoomBy(int steps) { SetZoom(zoom_ * std::pow(1.25, steps)); }

void SeatViewEditor::CentreQuietly() {
  edit_.CentreQuietly(drawSize_.width(), drawSize_.height());
  Repaint();
}

void SeatViewEditor::Repaint() {
  canvas_.RepaintAll();
  paintBox_->update();
}

void SeatViewEditor::BlinkTick() {
  if (++blinkCount_ < 2) return;
  blinkCount_ = 0;
  blinkPhase_ = !blinkPhase_;
  canvas_.BlinkTick(blinkPhase_);
}

bool SeatViewEditor::UndoRedoKey(QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier) || !toolbar_) return false;
  if (event->key() == Qt::Key_Z && (event->modifiers() & Qt::ShiftModifier)) return toolbar_->RedoButtonClick(), true;
  if (event->key() == Qt::Key_Y) return toolbar_->RedoButtonClick(), true;
  if (event->key() == Qt::Key_Z) return toolbar_->UndoButtonClick(), true;
  return false;
}

void SeatViewEditor::keyPressEvent(QKeyEvent* event) {
  if (UndoRedoKey(event)) return;
  if (toolbar_ && toolbar_->SpeedEditKey(event)) return;
  QDialog::keyPressEvent(event);
}
