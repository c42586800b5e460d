// The settings dialog's page of the local API. The tokens are shown for copying into the
// clients; renewing them takes effect at once (the clients that used the old ones are let
// go), the other values with OK.

#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "configure/settings_dialog.h"
#include "platform/qt_strings.h"
#include "settings/api_tokens.h"
#include "settings/settings_store.h"

namespace {

// A token's read-only row; its caption is its name to a screen reader.
QLineEdit* TokenRow(QFormLayout* form, int caption, const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  // Read-only keeps the token selectable for copying; it is not tracked, since OK never applies
  // it.
  edit->setReadOnly(true);
  auto* label = new QLabel(QStr(caption));
  label->setBuddy(edit);
  form->addRow(label, edit);
  return edit;
}

}  // namespace

void SettingsDialog::BuildApiPage(QTabWidget* pages) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  apiEnabledCheckBox_ = new QCheckBox(QStr(18606));
  apiEnabledCheckBox_->setObjectName(QStringLiteral("ApiEnabledCheckBox"));
  form->addRow(apiEnabledCheckBox_);
  apiPortEdit_ = new QLineEdit;
  apiPortEdit_->setObjectName(QStringLiteral("ApiPortEdit"));
  // The validator only lets digits in, up to 99999; whether the number is a port, 1 to 65535, is
  // checked by ApplyApi at OK.
  apiPortEdit_->setValidator(new QIntValidator(0, 99999, apiPortEdit_));
  auto* portCaption = new QLabel(QStr(18607));
  portCaption->setBuddy(apiPortEdit_);
  form->addRow(portCaption, apiPortEdit_);
  apiLocalOnlyCheckBox_ = new QCheckBox(QStr(18608));
  apiLocalOnlyCheckBox_->setObjectName(QStringLiteral("ApiLocalOnlyCheckBox"));
  form->addRow(apiLocalOnlyCheckBox_);
  apiViewerTokenEdit_ = TokenRow(form, 18609, "ApiViewerTokenEdit");
  apiControlTokenEdit_ = TokenRow(form, 18610, "ApiControlTokenEdit");
  auto* renew = new QPushButton(QStr(18611));
  renew->setObjectName(QStringLiteral("ApiRenewTokensButton"));
  connect(renew, &QPushButton::clicked, this, &SettingsDialog::RenewApiTokensClick);
  form->addRow(renew);
  // Only the two boxes are tracked; the port edit's change is read from its modified flag instead,
  // which the setText in LoadApiPage clears, so only typing marks it.
  Track(apiEnabledCheckBox_);
  Track(apiLocalOnlyCheckBox_);
  pages->addTab(page, QStr(18605));
}

// Shows the stored values; the tokens come through EnsureApiTokens into a local ApiTokens and are
// shown as it leaves them.
void SettingsDialog::LoadApiPage() {
  auto& s = settings::Store();
  apiEnabledCheckBox_->setChecked(s.Read(settings::kApiEnabled));
  apiPortEdit_->setText(QString::number(s.Read(settings::kApiPort)));
  apiLocalOnlyCheckBox_->setChecked(s.Read(settings::kApiLocalOnly));
  settings::ApiTokens tokens;
  settings::EnsureApiTokens(s, tokens);
  apiViewerTokenEdit_->setText(tokens.viewer);
  apiControlTokenEdit_->setText(tokens.control);
}

void SettingsDialog::RenewApiTokensClick() {
  settings::ApiTokens tokens;
  // Renewal does not wait for OK: the store is changed here, and the host is told at once.
  if (!settings::RenewApiTokens(settings::Store(), tokens)) Refuse(18627);
  apiViewerTokenEdit_->setText(tokens.viewer);
  apiControlTokenEdit_->setText(tokens.control);
  host_.ApiSettingsChanged();
}

// Applies the port and the two boxes and tells the host once, however many of them changed; a
// refused port leaves the boxes to be applied all the same.
void SettingsDialog::ApplyApi() {
  auto& s = settings::Store();
  bool changed = false;
  if (apiPortEdit_->isModified()) {
    const int port = apiPortEdit_->text().toInt();
    // Example: 0 or 70000 get through the validator but are refused here; the edit stays modified,
    // so the next OK checks it again.
    if (port < 1 || port > 65535) {
      Refuse(18616);
    } else {
      s.Write(settings::kApiPort, port);
      apiPortEdit_->setModified(false);
      changed = true;
    }
  }
  // Each box is paired with the setting it writes; a box not changed since the form was shown is
  // skipped.
  for (auto [box, value] : {std::pair{apiEnabledCheckBox_, &settings::kApiEnabled},
                            std::pair{apiLocalOnlyCheckBox_, &settings::kApiLocalOnly}}) {
    if (!Changed(box)) continue;
    s.Write(*value, box->isChecked());
    changed = true;
  }
  if (changed) host_.ApiSettingsChanged();
}
