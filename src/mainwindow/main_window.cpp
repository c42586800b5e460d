/*
 * Builds the operator's main window: four slots showing who holds each audio channel and the
 * platform, the speaker and reply list panels, and a status bar. OnNotice routes the controller's
 * notices to all of these. The window works before a controller is attached: both panels are first
 * built on an empty snapshot, and AttachController replaces them with panels bound to the engine's
 * snapshots. Occupants record who holds each slot and in which order they got it; this feeds the
 * current-speakers text and CloseLatestMicrophone. Public callbacks such as noticeWatchers,
 * periodicHooks, closeQuery and activated let other code hook in.
 */
#include "mainwindow/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSoundEffect>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "mainwindow/list_panel.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"

using controller::Notice;

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  resize(1024, 700);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(BuildChannelArea());

  auto* lists = new QWidget(central);
  lists->setObjectName(QStringLiteral("ConfSystManagPanel"));
  auto* listLayout = new QHBoxLayout(lists);
  listLayout->setContentsMargins(0, 0, 0, 0);
  // These callbacks check controller_ so clicks on the panels built before AttachController do
  // nothing.
  ListPanel::Actions speakerActions{
      [this](int row, bool platform) { return controller_ && controller_->TalkFromSpeakerList(row, platform); },
      [this](int op, const std::vector<int>& rows) { RangeOperation(false, op, rows); },
      [this](bool locked) {
        if (controller_) controller_->LockSpeakerList(locked);
      },
      [this] { return speakerListManual_; }};
  ListPanel::Actions replyActions{
      [this](int row, bool platform) { return controller_ && controller_->TalkFromReplyList(row, platform); },
      [this](int op, const std::vector<int>& rows) { RangeOperation(true, op, rows); },
      [this](bool locked) {
        if (controller_) controller_->LockReplyList(locked);
      },
      {}};
  // The static empty snapshot outlives the panels that refer to it; the list model keeps a
  // reference to its snapshot.
  static const controller::ListSnapshot empty;
  speakerPanel_ =
      new ListPanel(QStringLiteral("SpeakerList"), 576, 579, empty, speakerActions, lists);
  replyPanel_ = new ListPanel(QStringLiteral("ReplyList"), 577, 580, empty, replyActions, lists);
  listLayout->addWidget(speakerPanel_, 1);
  listLayout->addWidget(replyPanel_, 1);
  layout->addWidget(lists, 1);
  setCentralWidget(central);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("ConferenceStatusBar"));
  for (std::size_t i = 0; i < status_.size(); ++i) {
    status_[i] = new QLabel(bar);
    status_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    // The link panel sits on the permanent right side. Panel 4 gets stretch 1 and takes whatever
    // room SharePanels leaves after the fixed widths of panels 0 to 3.
    if (static_cast<int>(i) == kLinkPanel)
      bar->addPermanentWidget(status_[i]);
    else
      bar->addWidget(status_[i], i == 4 ? 1 : 0);
  }
  // This is the same text SpeakerListGrown shows for a count of 0.
  SetStatusText(2, QStr(1853) + QStr(1852));

  mediaPlayer_ = new QSoundEffect(this);
  mediaPlayer_->setObjectName(QStringLiteral("MediaPlayer"));
  connect(mediaPlayer_, &QSoundEffect::playingChanged, this, [this] {
    // When playback stops, SetSoundReady tells the controller so.
    if (!mediaPlayer_->isPlaying() && controller_) controller_->SetSoundReady();
  });
  // The sound loads after the file is set: one that turns out unplayable switches the
  // warning sound off, so the beep stands in for it.
  connect(mediaPlayer_, &QSoundEffect::statusChanged, this, [this] {
    if (mediaPlayer_->status() == QSoundEffect::Error && controller_) controller_->SetUseWarningSound(false);
  });
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::BuildChannelArea() {
  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("AudioChannelStatusAreaPanel"));
  auto* grid = new QGridLayout(area);
  const char* labelNames[] = {"ChannelOneLabel", "ChannelTwoLabel", "ChannelThreeLabel", "ChannelPlatformImage"};
  const char* showNames[] = {"AudioChannelOneUserShow", "AudioChannelTwoUserShow", "AudioChannelThreeUserShow",
                             "PlatformUserShow"};
  const char* buttonNames[] = {"FreeAudioChannel1Button", "FreeAudioChannel2Button", "FreeAudioChannel3Button",
                               "FreePlatformButton"};
  const char* imageNames[] = {"ChannelOneSpeakerTimedOutImage", "ChannelTwoSpeakerTimedOutImage",
                              "ChannelThreeSpeakerTimedOutImage", "PlatformSpeakerTimedOutImage"};
  const int hints[] = {550, 552, 554, 555};
  const int freeNames[] = {558, 559, 560, 561};  // the free buttons say whose speaker they cut off
  const QString labels[] = {QStringLiteral("1:"), QStringLiteral("2:"), QStringLiteral("3:"), QStringLiteral("▭")};
  // The name, hint and label arrays are parallel and indexed by slot; slot 3 is the platform.
  for (int slot = 0; slot < 4; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    auto* label = new QLabel(labels[slot], area);
    label->setObjectName(QString::fromLatin1(labelNames[slot]));
    if (slot == 3) {  // the platform's symbol
      label->setToolTip(QStr(562));
      label->setAccessibleName(QStr(562));
    }
    // Text 142 is the empty-channel text, the same that ShowChannelOccupant sets for unit 0.
    channelShow_[s] = new QLineEdit(QStr(142), area);
    channelShow_[s]->setObjectName(QString::fromLatin1(showNames[slot]));
    channelShow_[s]->setReadOnly(true);
    channelShow_[s]->setToolTip(QStr(hints[slot]));
    channelShow_[s]->setAccessibleName(QStr(hints[slot]));
    label->setBuddy(channelShow_[s]);
    channelShow_[s]->setMaximumWidth(240);
    freeButton_[s] = new QToolButton(area);
    freeButton_[s]->setObjectName(QString::fromLatin1(buttonNames[slot]));
    freeButton_[s]->setText(QStringLiteral("✕"));
    freeButton_[s]->setToolTip(QStr(556));
    freeButton_[s]->setAccessibleName(QStr(freeNames[slot]));
    freeButton_[s]->setEnabled(false);
    timeOver_[s] = new QLabel(area);
    timeOver_[s]->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
    timeOver_[s]->setObjectName(QString::fromLatin1(imageNames[slot]));
    timeOver_[s]->setToolTip(QStr(557));
    timeOver_[s]->setAccessibleName(QStr(557));
    timeOver_[s]->setVisible(false);
    // One slot: label, text box, free button and time-over picture side by side.
    auto* cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(label);
    cell->addWidget(channelShow_[s], 1);
    cell->addWidget(freeButton_[s]);
    cell->addWidget(timeOver_[s]);
    cell->addStretch();
    timeOver_[s]->setFixedWidth(22);
    // Slots 0 and 1 fill the first grid row and slots 2 and 3 the second.
    grid->addLayout(cell, slot / 2, slot % 2);
    // The platform's button is connected below because it calls FreePlatform instead of closing a
    // numbered channel.
    if (slot < 3)
      connect(freeButton_[s], &QToolButton::clicked, this, [this, slot] { FreeAudioChannelButtonClick(slot); });
  }
  connect(freeButton_[3], &QToolButton::clicked, this, [this] { FreePlatformButtonClick(); });
  return area;
}

void MainWindow::AttachController(controller::ConferenceController* controller, const seats::SeatSnapshot* seats) {
  controller_ = controller;
  seats_ = seats;
  // With a null controller only the pointers are stored and the existing panels are kept.
  if (!controller_) return;
  auto rebuild = [this](ListPanel*& panel, const QString& prefix, int caption, int lock,
                        const controller::ListSnapshot& snap, ListPanel::Actions actions) {
    auto* fresh =
        new ListPanel(prefix, caption, lock, snap, std::move(actions), panel->parentWidget());
    // The fresh panel takes the old one's place in the layout and keeps its visibility before the
    // old one is deleted. A spoken-time source already set is passed on, since the new model
    // starts without one.
    panel->parentWidget()->layout()->replaceWidget(panel, fresh);
    fresh->setVisible(!panel->isHidden());
    delete panel;
    panel = fresh;
    if (spokenTime_) panel->Model().SetSpokenTime(spokenTime_);
  };
  ListPanel::Actions speakerActions{
      [this](int row, bool platform) { return controller_->TalkFromSpeakerList(row, platform); },
      [this](int op, const std::vector<int>& rows) { RangeOperation(false, op, rows); },
      [this](bool locked) { controller_->LockSpeakerList(locked); },
      [this] { return speakerListManual_; }};
  ListPanel::Actions replyActions{
      [this](int row, bool platform) { return controller_->TalkFromReplyList(row, platform); },
      [this](int op, const std::vector<int>& rows) { RangeOperation(true, op, rows); },
      [this](bool locked) { controller_->LockReplyList(locked); },
      {}};
  rebuild(speakerPanel_, QStringLiteral("SpeakerList"), 576, 579,
          controller_->Engine().SpeakerSnapshot(), speakerActions);
  rebuild(replyPanel_, QStringLiteral("ReplyList"), 577, 580, controller_->Engine().ReplySnapshot(),
          replyActions);
}

void MainWindow::OnNotice(Notice notice, std::int32_t first, std::int32_t second) {
  // Watchers see every notice before the window handles it.
  for (const auto& watcher : noticeWatchers) watcher(notice, first, second);
  switch (notice) {
    case Notice::SpeakerListGrown: SpeakerListGrown(first); break;
    case Notice::SpeakerListChanged: SpeakerListChanged(first); break;
    case Notice::ReplyListGrown: ReplyListGrown(first); break;
    case Notice::ReplyListChanged: ReplyListChanged(first); break;
    case Notice::ChannelRole: break;  // for the speaking-time count, a notice watcher
    case Notice::ChannelChanged:
      // Notices number the channels 1 to 4 and slots run 0 to 3; other numbers are ignored.
      if (first >= 1 && first <= 4) ShowChannelOccupant(first - 1, static_cast<std::uint32_t>(second));
      break;
    case Notice::ChannelTimeUp:
      if (first >= 1 && first <= 4) ShowTimeOver(first - 1);
      break;
    case Notice::SpeakerTalkRefused: speakerPanel_->EnableTalkButtons(); break;
    case Notice::ReplyTalkRefused: replyPanel_->EnableTalkButtons(); break;
    case Notice::UnitKeyPressed:
      if (unitAnswered) unitAnswered(static_cast<std::uint32_t>(first), second);
      break;
    // Here second is a string number, not text.
    case Notice::StatusPanelText: SetStatusText(first, QStr(second)); break;
    case Notice::WarningSound: PlayWarning(first != 0); break;
    case Notice::BatteryRowChanged: emit batteryRowChanged(first, second); break;
    case Notice::CentralUnitAnswers: emit centralUnitAnswersChanged(first != 0); break;
    case Notice::UnitArmed:
    case Notice::VoteTimeChanged:
    case Notice::FinalReadingStarted:
    case Notice::BadReading:
    case Notice::BadReadingCountChanged:
    case Notice::BadReadingsRefresh:
    case Notice::VoteCountsChanged:
    case Notice::VoteJobFinished: emit voteNotice(notice, first, second); break;
  }
}

void MainWindow::SpeakerListGrown(int count) {
  speakerPanel_->Refresh(count);
  // A count of 3 shows "3" followed by text 1852; a count of 0 shows text 1853 instead of the
  // digit.
  SetStatusText(2, (count == 0 ? QStr(1853) : QString::number(count)) + QStr(1852));
  emit speakerCountChanged(count);
}

// A changed list is shown the same way as a grown one.
void MainWindow::SpeakerListChanged(int count) { SpeakerListGrown(count); }

void MainWindow::ReplyListGrown(int count) {
  replyPanel_->Refresh(count);
  emit replyCountChanged(count);
}

void MainWindow::ReplyListChanged(int count) { ReplyListGrown(count); }

void MainWindow::SetSpokenTime(std::function<QString(std::uint32_t)> source) {
  spokenTime_ = std::move(source);
  for (ListPanel* panel : {speakerPanel_, replyPanel_}) panel->Model().SetSpokenTime(spokenTime_);
}

void MainWindow::SpokenTimesChanged() {
  for (ListPanel* panel : {speakerPanel_, replyPanel_}) panel->Model().SpokenTimesChanged();
  // The speaker's time runs on the display.
  if (displaySpokenTime_ && std::any_of(occupants_.begin(), occupants_.end(), [](const Occupant& o) { return o.unit != 0; }))
    emit currentSpeakersChanged(CurrentSpeakers());
}

void MainWindow::SetDisplaySpokenTime(std::function<QString(std::uint32_t)> source) {
  // currentSpeakersChanged is emitted only when a source appears or goes away, since only that
  // changes the text's form.
  const bool wasShown = static_cast<bool>(displaySpokenTime_);
  displaySpokenTime_ = std::move(source);
  if (wasShown != static_cast<bool>(displaySpokenTime_)) emit currentSpeakersChanged(CurrentSpeakers());
}

void MainWindow::UpdateSpeakerButtons() { speakerPanel_->UpdateButtons(); }
void MainWindow::UpdateReplyButtons() { replyPanel_->UpdateButtons(); }

QString MainWindow::OccupantText(std::uint32_t unit) const {
  if (seats_) {
    const auto list = seats_->Current();
    // A unit with a seat shows that seat's name; otherwise the chairman or priority text, and
    // failing those the unit as eight digits, so unit 1234 shows as 00001234.
    const auto it = list->firstSeatOfUnit.find(unit);
    if (it != list->firstSeatOfUnit.end())
      return QString::fromStdString(list->seats[static_cast<std::size_t>(it->second)].name);
  }
  if (controller_ && unit == controller_->GetChairmanUnit()) return QStr(140);
  if (controller_ && unit == controller_->GetPriorityUnit()) return QStr(141);
  return QStringLiteral("%1").arg(unit, 8, 10, QLatin1Char('0'));
}

void MainWindow::ShowChannelOccupant(int slot, std::uint32_t unit) {
  if (slot < 0 || slot > 3) return;
  const auto s = static_cast<std::size_t>(slot);
  // openings_ is increased for each new occupant, so the slot opened last carries the largest
  // openedAs. Unit 0 stores a default Occupant.
  occupants_[s] = unit == 0 ? Occupant{} : Occupant{unit, OccupantText(unit), ++openings_};
  channelShow_[s]->setText(unit == 0 ? QStr(142) : occupants_[s].text);
  freeButton_[s]->setEnabled(unit != 0);
  timeOver_[s]->setVisible(false);  // a new occupant, or none, has time left
  emit channelOccupantChanged(slot, unit);
  emit currentSpeakersChanged(CurrentSpeakers());
}

QString MainWindow::CurrentSpeakers() const {
  QStringList taken;
  for (const Occupant& o : occupants_) {
    // Slots whose text is empty are left out of the list.
    if (o.text.isEmpty()) continue;
    // With a display source set, each entry is template 19229 filled with the name and that unit's
    // time.
    taken << (displaySpokenTime_ ? porttext::Filled(19229, {o.text, displaySpokenTime_(o.unit)}) : o.text);
  }
  return taken.join(QStringLiteral(", "));
}

void MainWindow::ShowTimeOver(int slot) {
  if (slot >= 0 && slot <= 3) timeOver_[static_cast<std::size_t>(slot)]->setVisible(true);
}

void MainWindow::SetReplyListShown(bool shown) { replyPanel_->setVisible(shown); }

void MainWindow::SetSpeakerListManual(bool manual) {
  speakerListManual_ = manual;
  speakerPanel_->UpdateButtons();
}

void MainWindow::SetStatusText(int panel, const QString& text) {
  if (panel < 0 || panel >= static_cast<int>(status_.size())) return;
  status_[static_cast<std::size_t>(panel)]->setText(text);
  // A new link text changes that panel's width, so the other panels' shares are worked out again.
  if (panel == kLinkPanel) SharePanels();
}

QString MainWindow::StatusText(int panel) const {
  return panel >= 0 && panel < static_cast<int>(status_.size()) ? status_[static_cast<std::size_t>(panel)]->text()
                                                                : QString();
}

void MainWindow::RangeOperation(bool replyList, int operation, const std::vector<int>& rows) {
  if (!controller_) return;
  if (replyList)
    controller_->ReplyListRangeOp(operation, rows);
  else
    controller_->SpeakerListRangeOp(operation, rows);
}

void MainWindow::FreeAudioChannelButtonClick(int slot) {
  if (!controller_) return;
  std::uint32_t unit = 0;
  std::uint8_t kind = 0;
  // Nothing happens when the channel cannot be read or holds no unit.
  if (!controller_->GetChannelInfo(slot, unit, kind) || unit == 0) return;
  // A nonzero kind asks the operator to confirm first.
  if (kind != 0 && dialogs::AskWarningQuestion(QStr(143), 1) != modal::kYes) return;
  // Only the speaker asked about is cut off, should the channel have changed hands meanwhile.
  if (controller_->CloseChannel(slot, unit)) freeButton_[static_cast<std::size_t>(slot)]->setEnabled(false);
}

void MainWindow::FreePlatformButtonClick() {
  if (controller_) controller_->FreePlatform();
  // The platform button is disabled even when no controller is attached.
  freeButton_[3]->setEnabled(false);
}

QString MainWindow::GiveFloorToNextSpeaker() {
  // Returns a text on failure and an empty string on success: 18622 when the list is not manual,
  // 18660 when the first entry cannot be given the floor.
  if (!speakerListManual_) return QStr(18622);
  if (!speakerPanel_->TalkToFirst()) return QStr(18660);
  return {};
}

QString MainWindow::CloseLatestMicrophone() {
  // max_element picks the slot with the largest openedAs, and on a tie the first of them.
  const auto latest = std::max_element(occupants_.begin(), occupants_.end(),
                                       [](const Occupant& a, const Occupant& b) { return a.openedAs < b.openedAs; });
  // A largest openedAs of 0 means no slot holds an occupant.
  if (latest->openedAs == 0) return QStr(18661);
  const auto slot = static_cast<std::size_t>(latest - occupants_.begin());
  // The click goes through the free button's own handler, so any confirmation and the channel
  // check still apply.
  if (freeButton_[slot]->isEnabled()) freeButton_[slot]->click();
  return {};
}

namespace {

// A file the sound player can load: readable, a RIFF file of the WAVE form.
bool IsWaveFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(12);
  // The 12 bytes are "RIFF", a 4-byte size, then "WAVE".
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

}  // namespace

bool MainWindow::SetWarningSound(const QString& file, int waveDevices) {
  // Without wave devices the result is true and nothing is loaded; with devices but an empty file
  // it is false.
  if (waveDevices <= 0 || file.isEmpty()) return waveDevices <= 0;
  // The player loads in the background and reports nothing yet: the file is checked here.
  if (!IsWaveFile(file)) return false;
  mediaPlayer_->setSource(QUrl::fromLocalFile(file));
  // Only an error known right after setSource is seen here; one found later reaches the
  // statusChanged handler.
  return mediaPlayer_->status() != QSoundEffect::Error;
}

void MainWindow::PlayWarning(bool wave) {
  if (!wave) {
    QApplication::beep();
    return;
  }
  mediaPlayer_->play();
  // When play did not start, playingChanged never fires, so the controller is told here instead.
  if (!mediaPlayer_->isPlaying() && controller_) controller_->SetSoundReady();  // nothing to wait for
}

void MainWindow::PeriodicTick() {
  for (const auto& hook : periodicHooks) hook();
  // Last: the vote dashboard may be told the next count.
  if (controller_) controller_->AcknowledgeCounts();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  SharePanels();
}

void MainWindow::SharePanels() {
  // The link panel keeps room for its whole text; the first four share the rest.
  const int width = std::max(0, statusBar()->width() - status_[kLinkPanel]->sizeHint().width());
  const int shares[] = {18, 14, 22, 22};
  for (std::size_t i = 0; i < 4; ++i) status_[i]->setFixedWidth(width * shares[i] / 100);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A closeQuery that returns false keeps the window open; closeAccepted runs only once the close
  // is approved.
  if (closeQuery && !closeQuery()) {
    event->ignore();
    return;
  }
  if (closeAccepted) closeAccepted();
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // activated runs when the window gains activation, not when it loses it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && activated) activated();
}
