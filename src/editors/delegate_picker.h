#pragma once
// The list a seat's delegate is chosen from: every delegate by name with the organisation,
// narrowed as the operator types part of a name or an organisation.

#include <QDialog>
#include <cstdint>
#include <optional>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace db {
class ParticipantData;
}

class DelegatePicker : public QDialog {
  Q_OBJECT

 public:
  // Lists the delegates of the open set; the one with the id preselected is chosen at first.
  DelegatePicker(db::ParticipantData& dm, std::int64_t preselected, QWidget* owner);

  // The delegate on the chosen row, none when no row is chosen.
  std::optional<std::int64_t> Chosen() const;

  // Shows the list modally; the chosen delegate, or none when the operator cancelled.
  static std::optional<std::int64_t> Pick(db::ParticipantData& dm, std::int64_t preselected, QWidget* owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Narrow(const QString& text);

  QStandardItemModel* delegates_;
  QSortFilterProxyModel* shown_;
  QLineEdit* search_;
  QTableView* list_;
};
