#pragma once
// A speaker or reply list as the main window's table shows it: the row number, then the
// name, organisation and function of each entry of the controller's newest snapshot, and,
// once it is given a source, the time each has spoken in the meeting.

#include <QAbstractTableModel>
#include <functional>

#include "controller/notices.h"

class ListTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ListTableModel(const controller::ListSnapshot& snapshot, QObject* parent = nullptr);

  // Shows the newest snapshot with count rows (the notice's entry count).
  void Refresh(int count);
  int Count() const { return count_; }
  const controller::showdelegateintable* RowAt(int row) const;
  // The speaking-time column's text of a unit; the column is shown while a source is set.
  void SetSpokenTime(std::function<QString(std::uint32_t unit)> source);
  // The speaking times moved: the column is read again.
  void SpokenTimesChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const controller::ListSnapshot& snapshot_;
  std::shared_ptr<const controller::ListSnapshot::Rows> rows_;
  int count_ = 0;
  std::function<QString(std::uint32_t)> spokenTime_;
};
