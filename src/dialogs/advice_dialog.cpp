/*
 * Builds a fixed advice window: a framed panel holding one word-wrapped plain-text label made of
 * three joined strings, above an OK button that ends the dialog with modal::kOk, the whole centred
 * on the primary screen.
 */
#include "dialogs/advice_dialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "dialogs/modal.h"
#include "platform/qt_strings.h"

AdviceDialog::AdviceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MainAdviceAndHelp"));
  setWindowTitle(QStr(1700));
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* advice = new QLabel(panel);
  advice->setObjectName(QStringLiteral("Advice"));
  advice->setTextFormat(Qt::PlainText);
  advice->setWordWrap(true);
  QString text = QStr(1705) + QStr(1710) + QStr(1715);
  // Windows line endings in the joined strings become single newlines, so the plain-text label
  // breaks once per line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  advice->setText(text);
  (new QVBoxLayout(panel))->addWidget(advice);

  auto* okButton = new QPushButton(QStr(1720), this);
  okButton->setObjectName(QStringLiteral("OKButton"));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, [this] { done(modal::kOk); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  layout->addWidget(okButton, 0, Qt::AlignHCenter);
  // The width is fixed at 480 while the height follows the layout's hint for the wrapped text.
  resize(480, sizeHint().height());
  // Without a primary screen the window keeps the position Qt gives it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect place = rect();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
  }
}
