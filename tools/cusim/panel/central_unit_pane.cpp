/*
 * A Qt pane that shows the simulated central unit's state and lets a user inject faults. Every
 * button, checkbox and list turns into a text command handed to run_; the pane never changes the
 * simulator directly. Refresh reads the unit's values in one WithCentralUnit call, plus the
 * simulator's faults, demo flag and baud, and writes them into the labels and controls. The
 * constructor calls Refresh once; the display follows the simulator only as long as Refresh is
 * called again.
 */
#include "cusim/panel/central_unit_pane.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "cusim/simulator.h"
#include "platform/qt_strings.h"

namespace cusim::panel {
namespace {

// The pacing choices. A baud outside this list, for example one given with --baud, leaves the
// list's selection unchanged in Refresh.
constexpr int kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

QString Version(std::uint16_t hundredths) {
  // Example: 206 gives "2.06", 5 gives "0.05", and 1205 gives "12.05".
  return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar('0'));
}

void SetText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);  // no repaint when nothing changed
}

QSpinBox* Spin(int max, int value, const QString& name) {
  auto* spin = new QSpinBox;
  spin->setRange(0, max);
  spin->setValue(value);
  spin->setObjectName(name);
  return spin;
}

}  // namespace

CentralUnitPane::CentralUnitPane(Simulator& simulator, Runner run, QWidget* parent)
    : QWidget(parent), simulator_(simulator), run_(std::move(run)) {
  setObjectName("CentralUnitPane");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildState());
  layout->addWidget(BuildFaults());
  layout->addStretch();
  Refresh();
}

QWidget* CentralUnitPane::BuildState() {
  auto* box = new QGroupBox(QStr(18002));
  auto* form = new QFormLayout(box);
  const auto label = [](const char* name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    return l;
  };
  form->addRow(QStr(18033), control_ = label("ControlLabel"));
  form->addRow(QStr(18036), firmware_ = label("FirmwareLabel"));
  form->addRow(QStr(18038), channels_ = label("ChannelsLabel"));
  form->addRow(QStr(18040), voteKeys_ = label("VoteKeysLabel"));
  buffer_ = label("BufferLabel");
  buffer_->setWordWrap(true);
  auto* bufferRow = new QWidget;
  auto* bufferLayout = new QHBoxLayout(bufferRow);
  bufferLayout->setContentsMargins(0, 0, 0, 0);
  auto* fill = new QPushButton(QStr(18045));
  fill->setObjectName("BufferFullButton");
  auto* empty = new QPushButton(QStr(18046));
  empty->setObjectName("BufferEmptyButton");
  bufferLayout->addWidget(fill);
  bufferLayout->addWidget(empty);
  form->addRow(QStr(18043), buffer_);
  form->addRow(QString(), bufferRow);
  // The fill button sends "buffer 0". The empty button reads the capacity at click time and sends
  // it, so a changed capacity is picked up.
  connect(fill, &QPushButton::clicked, this, [this] { run_("buffer 0"); });
  connect(empty, &QPushButton::clicked, this, [this] {
    const auto capacity =
        simulator_.WithCentralUnit([](CentralUnit& u) { return u.CommandBufferCapacity(); });
    run_("buffer " + std::to_string(capacity));
  });

  demo_ = new QCheckBox(QStr(18047));
  demo_->setObjectName("DemoCheckBox");
  form->addRow(QString(), demo_);
  // Refresh sets this box under a QSignalBlocker, so following the simulator's state never sends a
  // demo command back.
  connect(demo_, &QCheckBox::toggled, this,
          [this](bool on) { run_(on ? "demo on" : "demo off"); });
  pacing_ = new QComboBox;
  pacing_->setObjectName("PacingComboBox");
  pacing_->addItem(QStr(18015), 0);
  for (int baud : kBauds) pacing_->addItem(QString::number(baud), baud);
  form->addRow(QStr(18048), pacing_);
  // activated is emitted only on a user's choice, not on the setCurrentIndex in Refresh. The item
  // data 0 of the first entry becomes "baud off".
  connect(pacing_, &QComboBox::activated, this, [this](int index) {
    const int baud = pacing_->itemData(index).toInt();
    run_(baud == 0 ? "baud off" : "baud " + std::to_string(baud));
  });
  return box;
}

// Lays out one fault row: a text label, a count spin box from 0 to 1000 starting at 1, an optional
// second spin box in column 2, an apply button, and a label for what is left. The command function
// builds the command text from the count at click time. Refresh fills the returned label.
QLabel* CentralUnitPane::AddFault(QGridLayout* grid, int row, int text, const QString& name,
                                  std::function<std::string(int)> command, QSpinBox** second) {
  auto* count = Spin(1000, 1, name + "Count");
  auto* apply = new QPushButton(QStr(18059));
  apply->setObjectName(name + "Button");
  auto* left = new QLabel;
  left->setObjectName(name + "Left");
  grid->addWidget(new QLabel(QStr(text)), row, 0);
  grid->addWidget(count, row, 1);
  if (second != nullptr) grid->addWidget(*second, row, 2);
  grid->addWidget(apply, row, 3);
  grid->addWidget(left, row, 4);
  connect(apply, &QPushButton::clicked, this,
          [this, count, command = std::move(command)] { run_(command(count->value())); });
  return left;
}

QWidget* CentralUnitPane::BuildFaults() {
  auto* box = new QGroupBox(QStr(18051));
  auto* grid = new QGridLayout(box);
  auto* after = Spin(1000, 0, "DropAfter");
  after->setPrefix(QStr(18060) + ' ');
  auto* delayMs = Spin(600000, 2500, "DelayMs");
  delayMs->setSingleStep(500);
  const auto counted = [](const char* verb) {
    return [verb](int n) { return std::string(verb) + " " + std::to_string(n); };
  };
  // Example: a count of 2 with the after box at 5 sends "drop 2 after 5".
  dropLeft_ = AddFault(grid, 0, 18052, "Drop", [after](int n) {
    return "drop " + std::to_string(n) + " after " + std::to_string(after->value());
  }, &after);
  // Example: counted("wrongtype") with a count of 4 gives "wrongtype 4".
  wrongTypeLeft_ = AddFault(grid, 1, 18053, "WrongType", counted("wrongtype"));
  corruptLeft_ = AddFault(grid, 2, 18054, "Corrupt", counted("corrupt"));
  shortLeft_ = AddFault(grid, 3, 18055, "Short", counted("short"));
  // Example: a count of 3 with the default 2500 ms sends "delay 3 2500".
  delayLeft_ = AddFault(grid, 4, 18056, "Delay", [delayMs](int n) {
    return "delay " + std::to_string(n) + " " + std::to_string(delayMs->value());
  }, &delayMs);
  silent_ = new QCheckBox(QStr(18057));
  silent_->setObjectName("SilentCheckBox");
  grid->addWidget(silent_, 5, 0, 1, 3);
  // Checking the box sends "silent" and unchecking it sends "answer"; Refresh shows the box
  // checked exactly when the faults say the unit is not answering.
  connect(silent_, &QCheckBox::toggled, this, [this](bool on) { run_(on ? "silent" : "answer"); });
  auto* clear = new QPushButton(QStr(18058));
  clear->setObjectName("ClearFaultsButton");
  grid->addWidget(clear, 5, 3);
  connect(clear, &QPushButton::clicked, this, [this] { run_("clear"); });
  return box;
}

void CentralUnitPane::Refresh() {
  struct State {
    bool controlled, keys;
    std::uint16_t cu, du, free, capacity;
    unsigned drain;
    std::uint32_t channel[3];
  };
  // All unit values are read in a single WithCentralUnit call, so the labels show one consistent
  // moment.
  const State s = simulator_.WithCentralUnit([](CentralUnit& u) {
    return State{u.Controlled(), u.VoteKeysActive(), u.CuVersion(), u.DuVersion(),
                 u.CommandBufferFree(), u.CommandBufferCapacity(), u.BufferDrainRate(),
                 {u.ChannelUnit(1), u.ChannelUnit(2), u.ChannelUnit(3)}};
  });
  SetText(control_, QStr(s.controlled ? 18034 : 18035));
  SetText(firmware_, QStr(18037).arg(Version(s.cu), Version(s.du)));
  QStringList channels;
  // Example: only channel 1 is held by unit 1001, giving "1: 1001   2: –   3: –".
  for (int c = 0; c < 3; ++c)
    channels << QStringLiteral("%1: %2").arg(c + 1).arg(
        s.channel[c] == 0 ? QStringLiteral("–") : QString::number(s.channel[c]));
  SetText(channels_, channels.join("   "));
  SetText(voteKeys_, QStr(s.keys ? 18041 : 18042));
  SetText(buffer_, QStr(18044).arg(s.free).arg(s.capacity).arg(s.drain));

  const Faults f = simulator_.CurrentFaults();
  // A remaining count is shown only while it is non-zero; a zero clears the label.
  SetText(dropLeft_, f.drop == 0 ? QString() : QStr(18061).arg(f.drop));
  SetText(wrongTypeLeft_, f.wrongType == 0 ? QString() : QStr(18061).arg(f.wrongType));
  SetText(corruptLeft_, f.corrupt == 0 ? QString() : QStr(18061).arg(f.corrupt));
  SetText(shortLeft_, f.truncate == 0 ? QString() : QStr(18061).arg(f.truncate));
  SetText(delayLeft_, f.delay == 0 ? QString() : QStr(18061).arg(f.delay));
  const QSignalBlocker blockSilent(silent_);
  silent_->setChecked(!f.answering);
  const QSignalBlocker blockDemo(demo_);
  demo_->setChecked(simulator_.Demo());
  // While the list's popup is open the selection is left alone, so a refresh does not move it
  // under the user's pointer.
  if (!pacing_->view()->isVisible()) {
    const QSignalBlocker blockPacing(pacing_);
    const int index = pacing_->findData(static_cast<int>(simulator_.Baud()));
    if (index >= 0) pacing_->setCurrentIndex(index);
  }
}

}  // namespace cusim::panel
