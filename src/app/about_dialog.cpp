/*
 * Builds the About box: the program's name in a larger bold font, the version, the library lines
 * and a Close button wired to reject. Each label gets an object name and text that can be
 * selected.
 */
#include "app/about_dialog.h"

#include <sodium.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/program_entry.h"
#include "platform/qt_strings.h"

namespace {

// Strips every ampersand and every "..." from a menu caption, so for example "&About..." becomes
// "About" for the window title.
QString WithoutAccelerator(QString caption) {
  return caption.remove(QLatin1Char('&')).remove(QStringLiteral("..."));
}

QLabel* Named(QLabel* label, const char* name) {
  label->setObjectName(QLatin1String(name));
  // Mouse-selectable, so the names and versions can be copied.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(WithoutAccelerator(QStr(510)));
  auto* name = Named(new QLabel(app::kApplicationTitle, this), "ProgramNameLabel");
  QFont big = name->font();
  // Six points above the label's default size.
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  name->setFont(big);
  auto* version = Named(new QLabel(QStr(9010) + QApplication::applicationVersion(), this), "VersionLabel");
  auto* libraries = Named(new QLabel(QStr(17718) + QLatin1Char('\n') + LibraryLines(), this), "LibrariesLabel");
  auto* buttons = new QDialogButtonBox(this);
  // The button takes the reject role, so Close, Escape and the window's own close all end in
  // reject.
  QPushButton* close = buttons->addButton(QStr(17719), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addSpacing(8);
  layout->addWidget(libraries);
  layout->addWidget(buttons);
  // The dialog is sized to its contents and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Qt, SQLite and libsodium report the version loaded at run time; libxlsxwriter's is the header's
// version, fixed at build.
QString AboutDialog::LibraryLines() {
  const QString lines[] = {
      QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
      QStringLiteral("SQLite %1").arg(QString::fromLatin1(sqlite3_libversion())),
      QStringLiteral("libxlsxwriter %1").arg(QStringLiteral(LXW_VERSION)),
      QStringLiteral("libsodium %1").arg(QString::fromLatin1(sodium_version_string()))};
  QStringList out;
  // Each line is indented by two spaces under the heading.
  for (const QString& line : lines) out << QStringLiteral("  ") + line;
  return out.join(QLatin1Char('\n'));
}
