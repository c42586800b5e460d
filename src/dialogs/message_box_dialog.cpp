/*
 * Implements the program's message box as one reusable dialog whose four icon labels and three
 * buttons are created once. ShowMessageBox picks the visible icon and button set and lays the
 * label and buttons out around the text. It then either runs the dialog modally or hands the
 * answer to the active MessageBoxSeam. Each button ends the dialog with the result stored for its
 * slot, while escapeButton_ and focusedButton_ choose which slot answers Escape, closing and
 * Enter.
 */
#include "dialogs/message_box_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/qt_strings.h"

namespace {

MessageBoxDialog* instance = nullptr;

constexpr int kIconLeft = 12;
constexpr int kIconTop = 12;
constexpr int kIconSize = 40;
constexpr int kLabelLeft = kIconLeft + kIconSize + 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 5;
constexpr int kMinimumWidth = 150;
constexpr int kMinimumHeight = 120;

constexpr int kTextOk = 17500;
constexpr int kTextCancel = 17501;
constexpr int kTextYes = 17502;
constexpr int kTextNo = 17503;

}  // namespace

MessageBoxDialog::MessageBoxDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      messageLabel_(new QLabel(this)) {
  setObjectName(QStringLiteral("MessageBoxForm"));
  // Only the first box registers; later boxes, such as the second box for a message raised while
  // this one waits, leave Instance alone.
  if (instance == nullptr) instance = this;
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  // The box itself holds the focus when no button is to have it.
  setFocusPolicy(Qt::StrongFocus);

  messageLabel_->setObjectName(QStringLiteral("MessageLabel"));
  messageLabel_->setTextFormat(Qt::PlainText);
  messageLabel_->move(kLabelLeft, kIconTop);

  const struct {
    const char* name;
    QStyle::StandardPixmap pixmap;
  } images[] = {{"WarningImage", QStyle::SP_MessageBoxWarning},
                {"InformationImage", QStyle::SP_MessageBoxInformation},
                {"QuestionImage", QStyle::SP_MessageBoxQuestion},
                {"StopImage", QStyle::SP_MessageBoxCritical}};
  for (std::size_t i = 0; i < images_.size(); ++i) {
    auto* image = new QLabel(this);
    image->setObjectName(QLatin1String(images[i].name));
    image->setGeometry(kIconLeft, kIconTop, kIconSize, kIconSize);
    image->setPixmap(style()->standardIcon(images[i].pixmap).pixmap(kIconSize, kIconSize));
    images_[i] = image;
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Button%1").arg(i + 1));
    button->resize(kButtonWidth, kButtonHeight);
    // Enter presses the focused button only (see keyPressEvent).
    button->setAutoDefault(false);
    // The lambda reads the slot's result when clicked, so SetButtons can retarget a button without
    // reconnecting it.
    connect(button, &QPushButton::clicked, this, [this, i] { done(results_[i]); });
    buttons_[i] = button;
  }
  setWindowTitle(modal::ApplicationTitle());
  // Starts with the warning image and a single OK that also answers Escape, so the box is
  // consistent before its first message.
  SetIcon(0);
  SetButtons(kButtonsOk);
}

MessageBoxDialog::~MessageBoxDialog() {
  if (instance == this) instance = nullptr;
}

MessageBoxDialog* MessageBoxDialog::Instance() { return instance; }

int MessageBoxDialog::ShowMessageBox(const QString& text, int iconKind, const QString& caption,
                                    int focusedButton, int buttonSet) {
  setWindowTitle(caption);
  messageLabel_->setText(text);
  // The first pass places the label for the new text; the second then takes that label top for the
  // height and sizes the button row for the new set.
  LayOut();
  SetIcon(iconKind);
  SetButtons(buttonSet);
  LayOut();
  if (focusedButton >= 0 && focusedButton < static_cast<int>(buttons_.size()))
    focusedButton_ = focusedButton;
  if (dialogs::MessageBoxSeam* seam = dialogs::MessageBoxSeam::Active())
    return seam->Answer({text, iconKind, caption, focusedButton, buttonSet}, FocusedResult());
  CentreOnMainWindow();
  return exec();
}

void MessageBoxDialog::CentreOnMainWindow() {
  // Only a visible top-level widget named MainForm stands in for a missing owner.
  QWidget* owner = parentWidget();
  if (owner == nullptr)
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QLatin1String("MainForm") && top->isVisible()) owner = top->window();
  QRect place = frameGeometry();
  if (owner != nullptr && owner->isVisible())
    place.moveCenter(owner->frameGeometry().center());
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    place.moveCenter(screen->availableGeometry().center());  // e.g. during start-up
  move(place.topLeft());
}

void MessageBoxDialog::reject() {
  // Closing the window answers as the Escape key would: the safe choice.
  done(results_[static_cast<std::size_t>(escapeButton_)]);
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      buttons_[static_cast<std::size_t>(escapeButton_)]->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter acts only when a button has the focus; with the box itself focused it does nothing,
      // since auto-default is off on every button.
      for (QPushButton* button : buttons_)
        if (button->hasFocus()) button->click();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void MessageBoxDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QPushButton* button = buttons_[static_cast<std::size_t>(focusedButton_)];
  // A focused index that points at a hidden button, e.g. index 2 under Yes/No, leaves the focus on
  // the box itself.
  if (!button->isHidden())
    button->setFocus(Qt::OtherFocusReason);
  else
    setFocus(Qt::OtherFocusReason);
}

void MessageBoxDialog::SetIcon(int iconKind) {
  std::size_t shown = 0;
  // Kinds map to the images_ slots in the order built in the constructor (warning, information,
  // question, stop); an unknown kind returns before hiding anything.
  switch (iconKind) {
    case 0:
    case 1:
      shown = 0;
      break;
    case 2:
    case 3:
      shown = 1;
      break;
    case 4:
      shown = 2;
      break;
    case 5:
    case 6:
    case 7:
      shown = 3;
      break;
    default:
      return;
  }
  for (std::size_t i = 0; i < images_.size(); ++i) images_[i]->setVisible(i == shown);
}

void MessageBoxDialog::SetButtons(int buttonSet) {
  struct Button {
    int text;
    int result;
  };
  struct Set {
    int count;
    std::array<Button, 3> buttons;
    int escapeButton;
  };
  static const std::array<Set, 4> kSets{{
      {1, {{{kTextOk, modal::kOk}, {}, {}}}, 0},
      {2, {{{kTextOk, modal::kOk}, {kTextCancel, modal::kCancel}, {}}}, 1},
      {2, {{{kTextYes, modal::kYes}, {kTextNo, modal::kNo}, {}}}, 1},
      {3, {{{kTextYes, modal::kYes}, {kTextNo, modal::kNo}, {kTextCancel, modal::kCancel}}}, 2},
  }};
  // An unknown set leaves the buttons, their results and the Escape button as they were.
  if (buttonSet < 0 || buttonSet >= static_cast<int>(kSets.size())) return;
  const Set& set = kSets[static_cast<std::size_t>(buttonSet)];
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const bool used = static_cast<int>(i) < set.count;
    // Hidden slots keep their old text and result; FocusedResult avoids reading them by falling
    // back to slot 0.
    buttons_[i]->setHidden(!used);
    if (!used) continue;
    buttons_[i]->setText(QStr(set.buttons[i].text));
    results_[i] = set.buttons[i].result;
  }
  // Escape answers with the last button of each set: the only OK, Cancel, No, or Cancel.
  escapeButton_ = set.escapeButton;
}

void MessageBoxDialog::LayOut() {
  // The height takes the label's top as it stands before this pass moves it.
  const int labelTop = messageLabel_->y();
  messageLabel_->setWordWrap(false);
  messageLabel_->adjustSize();
  // A line wider than two thirds of the screen is wrapped there, so the box stays on it.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // On a screen 1920 pixels wide, a line is wrapped beyond 1280 pixels; with no screen at all,
  // beyond 800.
  const int widest = screen ? screen->availableGeometry().width() * 2 / 3 : 800;
  if (messageLabel_->width() > widest) {
    messageLabel_->setWordWrap(true);
    messageLabel_->resize(widest, messageLabel_->heightForWidth(widest));
  }
  const QSize label = messageLabel_->size();
  const int height = labelTop + label.height() + kButtonHeight + 34;

  // Centres a short text on the icon: a 16-pixel label gets d = 12, sits at y 24 and puts the
  // buttons at 62; a 60-pixel label gets d = -10, stays at y 12 and puts them at 82.
  const int d = (kIconSize - label.height()) / 2;
  int lowerBottom = 0;
  if (d < 0) {
    messageLabel_->move(kLabelLeft, kIconTop);
    lowerBottom = kIconTop + label.height();
  } else {
    messageLabel_->move(kLabelLeft, kIconTop + d);
    lowerBottom = kIconTop + kIconSize;
  }
  const int buttonTop = lowerBottom + 10;

  // Button 1 is always counted; the row for three buttons is 75 + 2 × 80 = 235.
  int rowWidth = kButtonWidth;
  for (std::size_t i = 1; i < buttons_.size(); ++i)
    if (!buttons_[i]->isHidden()) rowWidth += kButtonWidth + kButtonGap;

  int width = 0;
  int left = 8;
  // A label wider than the row sets the width and centres the row: a 200-pixel label gives
  // max(150, 272) = 272 and a left edge of 18. Otherwise the box is the row plus 16 and the row
  // starts at 8.
  if (rowWidth < kLabelLeft + label.width() - 8) {
    width = std::max(kMinimumWidth, kLabelLeft + label.width() + 8);
    left = (width - rowWidth) / 2;
  } else {
    width = rowWidth + 16;
  }
  resize(width, std::max(kMinimumHeight, height));
  for (QPushButton* button : buttons_) {
    button->move(left, buttonTop);
    left += kButtonWidth + kButtonGap;
  }
}

int MessageBoxDialog::FocusedResult() const {
  const auto index = static_cast<std::size_t>(focusedButton_);
  // For a hidden focused slot the seam gets slot 0's result, e.g. focus 2 under Yes/No answers
  // modal::kYes.
  return buttons_[index]->isHidden() ? results_[0] : results_[index];
}
