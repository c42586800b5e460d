/*
 * Shows the central unit's identity, the per-channel state and levels, the link counters and the
 * link's error latch in a grid of caption and value labels built once in the constructor. A show
 * from code fills the fixed values and mute levels, polls once and starts a one-second timer. Each
 * tick re-reads the channel status, link state and counters from the controller and the link
 * callbacks. A hide from code stops the timer. A non-zero link error stops further reads of the
 * latch until the operator clears errorShown_.
 */
#include "diagnostics/system_status_window.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/string_table.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

// The label is created without a parent; adding it to the grid gives it this window as parent.
QLabel* NamedLabel(const QString& name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  return label;
}

}  // namespace

SystemStatusWindow::SystemStatusWindow(settings::SettingsStore& store, controller::ConferenceController& controller,
                       const controller::central_unit_information& mirror, LinkView link, QWidget* parent)
    : ToolWindow(store, settings::kStatusFormPlace, settings::kStatusFormShown, parent),
      controller_(controller),
      mirror_(mirror),
      link_(std::move(link)) {
  setObjectName(QStringLiteral("StatusBox"));
  setWindowTitle(QStr(9500));
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  int row = 0;
  // Captures row by reference, so each call puts its caption in column 0 and its value across
  // columns 1 to 3, one row further down.
  const auto line = [&](int caption, QLabel* value) {
    grid->addWidget(new QLabel(QStr(caption)), row, 0);
    grid->addWidget(value, row++, 1, 1, 3);
  };
  serialNumber_ = NamedLabel(QStringLiteral("ShowCentSerNum"));
  cuVersion_ = NamedLabel(QStringLiteral("ShowCentProgVer"));
  duVersion_ = NamedLabel(QStringLiteral("ShowCentDelProgVer"));
  line(9501, serialNumber_);
  line(9505, cuVersion_);
  line(9510, duVersion_);

  // Headings over the three value columns of the channel rows.
  grid->addWidget(new QLabel(QStr(18320)), row, 1);
  grid->addWidget(new QLabel(QStr(18321)), row, 2);
  grid->addWidget(new QLabel(QStr(18322)), row++, 3);
  static const char* const kChannel[] = {"ChannelOne", "ChannelTwo", "ChannelThree", "DataChannel"};
  for (int k : {3, 0, 1, 2}) {  // the data channel first, as in the table of texts
    const auto i = static_cast<std::size_t>(k);
    const QString name = QString::fromLatin1(kChannel[k]);
    // Row captions: the data channel takes 9520, and channels 0 to 2 take 9525, 9530 and 9535.
    grid->addWidget(new QLabel(QStr(k == 3 ? 9520 : 9525 + 5 * k)), row, 0);
    // The data channel has no busy or blocked state, so its status cell stays empty. level_ and
    // muteLevel_ still use index 3 for it, although its row comes first.
    if (k < 3) {
      channelStatus_[i] = NamedLabel(name + QStringLiteral("StatusLabel"));
      grid->addWidget(channelStatus_[i], row, 1);
    }
    level_[i] = NamedLabel(name + QStringLiteral("LevelLabel"));
    muteLevel_[i] = NamedLabel(name + QStringLiteral("MuteLevelLabel"));
    grid->addWidget(level_[i], row, 2);
    grid->addWidget(muteLevel_[i], row++, 3);
  }

  linkState_ = NamedLabel(QStringLiteral("LinkStateLabel"));
  linkCounts_ = NamedLabel(QStringLiteral("LinkCountsLabel"));
  line(18324, linkState_);
  line(18327, linkCounts_);
  refusedReplies_ = NamedLabel(QStringLiteral("RefusedReplyPressesLabel"));
  refusedReplies_->setToolTip(QStr(18591));
  line(18590, refusedReplies_);
  recordState_ = NamedLabel(QStringLiteral("VoteRecordStateLabel"));
  recordState_->setWordWrap(true);
  line(18867, recordState_);
  // Starts in the no-warning state, with the default text colour.
  SetRecordWarning({});
  apiState_ = NamedLabel(QStringLiteral("ApiStateLabel"));
  apiState_->setText(QStr(18613));
  line(18612, apiState_);
  serComErr_ = NamedLabel(QStringLiteral("ShowSerComErr"));
  serComErr_->setToolTip(QStr(9541));
  // The filter passes double clicks on the label to ShowSerComErrDblClick.
  serComErr_->installEventFilter(this);
  // The latch is cleared by the keyboard too: Delete in the window, or the label's menu.
  auto* clearError = new QAction(QStr(18874), this);
  clearError->setObjectName(QStringLiteral("ClearSerComErrAction"));
  clearError->setShortcut(QKeySequence(Qt::Key_Delete));
  // The shortcut fires only while the focus is inside this window. The same action also fills the
  // label's context menu.
  clearError->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(clearError, &QAction::triggered, this, &SystemStatusWindow::ShowSerComErrDblClick);
  addAction(clearError);
  serComErr_->addAction(clearError);
  serComErr_->setContextMenuPolicy(Qt::ActionsContextMenu);
  line(9540, serComErr_);
  auto* hint = new QLabel(QStr(9541));
  // Disabled, so it is drawn greyed as a hint under the error value.
  hint->setEnabled(false);
  grid->addWidget(hint, row++, 1, 1, 3);

  auto* close = new QPushButton(QStr(18323));
  close->setObjectName(QStringLiteral("CloseStatus"));
  // Hides rather than closes, so hideEvent saves the place and the shown state.
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  top->addWidget(close, 0, Qt::AlignRight);

  // The timer is started only by FormShow.
  updateTimer_.setInterval(1000);
  connect(&updateTimer_, &QTimer::timeout, this, &SystemStatusWindow::UpdateTimerTimer);
  windowplace::Restore(store_, settings::kStatusFormPlace, *this);
}

void SystemStatusWindow::SetApiState(const QString& text) { apiState_->setText(text); }

QString SystemStatusWindow::VoltText(std::uint8_t level) {
  // For example, 128 gives 2.5098..., shown as 2.51 followed by the unit text.
  return QString::number(level / 51.0, 'f', 2) + QStr(18329);
}

QString SystemStatusWindow::VersionText(std::uint16_t version) {
  // Zero-padded to three digits, then a point after the first digit. So 5 becomes 005 and then
  // 0.05. Four digits get no padding, so 1234 becomes 1.234.
  QString text = QStringLiteral("%1").arg(version, 3, 10, QLatin1Char('0'));
  return text.insert(1, QLatin1Char('.'));
}

void SystemStatusWindow::showEvent(QShowEvent* event) {
  // Only a show from code reloads; restoring from minimised is spontaneous and keeps the values.
  // FormShow runs before the base emits shownChanged.
  if (!event->spontaneous()) FormShow();
  ToolWindow::showEvent(event);
}

void SystemStatusWindow::FormShow() {
  // The serial number is zero-padded to eight digits: 1234 shows as 00001234.
  serialNumber_->setText(QStringLiteral("%1").arg(mirror_.serialNumber, 8, 10, QLatin1Char('0')));
  cuVersion_->setText(VersionText(mirror_.cuVersion));
  duVersion_->setText(VersionText(mirror_.duVersion));
  std::array<std::uint8_t, 4> mute{};
  // Mute levels are read once per show. When the read fails, all four cells show the same fallback
  // text.
  const bool read = controller_.ReadMuteLevels(mute);
  for (std::size_t i = 0; i < 4; ++i) muteLevel_[i]->setText(read ? VoltText(mute[i]) : QStr(18330));
  // One poll now, so the changing cells are filled before the first timer tick a second later.
  UpdateTimerTimer();
  updateTimer_.start();
}

void SystemStatusWindow::UpdateTimerTimer() {
  // Busy, level, blocked of channel 1 and of channel 2; busy, level of channel 3; the data
  // channel's level; blocked of channel 3.
  const std::array<std::uint8_t, 10> s = controller_.GetChannelStatus();
  // Index tables into the ten status bytes: channel k's busy, level and blocked bytes are
  // s[busy[k]], s[level[k]] and s[blocked[k]], and s[8] is the data channel's level.
  const std::array<std::size_t, 3> busy{0, 3, 6}, level{1, 4, 7}, blocked{2, 5, 9};
  for (std::size_t k = 0; k < 3; ++k) {
    // A blocked channel shows the fallback text whatever its busy byte says.
    channelStatus_[k]->setText(s[blocked[k]] != 0 ? QStr(18330) : QStr(s[busy[k]] != 0 ? 9600 : 9601));
    level_[k]->setText(VoltText(s[level[k]]));
  }
  level_[3]->setText(VoltText(s[8]));
  linkState_->setText(QStr(controller_.CentralUnitAnswers() ? 18325 : 18326));
  refusedReplies_->setText(QString::number(controller_.RefusedReplyPresses()));
  // Counts show only when both counter callbacks are set; otherwise the label keeps its last text.
  if (link_.framesSent && link_.messagesReceived)
    linkCounts_->setText(QString::fromStdString(strings::Format(
        strings::Str(18328), {static_cast<long long>(link_.framesSent()), static_cast<long long>(link_.messagesReceived())})));
  // While an error is on display the latch is not read, so the shown code stays until
  // ShowSerComErrDblClick clears errorShown_.
  if (errorShown_ || !link_.takeLinkError) return;
  const std::uint8_t code = link_.takeLinkError();
  serComErr_->setText(QStr(9650 + code));
  QPalette palette = serComErr_->palette();
  // Code 0 puts the text back in the window's text colour and leaves errorShown_ false, so the
  // next tick reads the latch again. Any other code turns the text red and holds it.
  palette.setColor(QPalette::WindowText, code != 0 ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
  serComErr_->setPalette(palette);
  errorShown_ = code != 0;
}

void SystemStatusWindow::SetRecordWarning(const QString& warning) {
  // An empty warning shows the stored no-warning text in the window's text colour; any other text
  // is shown in red.
  recordState_->setText(warning.isEmpty() ? QStr(18868) : warning);
  QPalette palette = recordState_->palette();
  palette.setColor(QPalette::WindowText, warning.isEmpty() ? this->palette().color(QPalette::WindowText) : QColor(Qt::red));
  recordState_->setPalette(palette);
}

// Only clears the flag. The label's text and colour change at the next tick, when the latch is
// read again.
void SystemStatusWindow::ShowSerComErrDblClick() { errorShown_ = false; }

bool SystemStatusWindow::eventFilter(QObject* watched, QEvent* event) {
  // The double click is passed on to the base filter as well, not consumed.
  if (watched == serComErr_ && event->type() == QEvent::MouseButtonDblClick) ShowSerComErrDblClick();
  return ToolWindow::eventFilter(watched, event);
}

void SystemStatusWindow::hideEvent(QHideEvent* event) {
  // Minimising sends a spontaneous hide, so polling goes on while the window is minimised.
  if (!event->spontaneous()) updateTimer_.stop();
  ToolWindow::hideEvent(event);
}
