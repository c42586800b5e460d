#pragma once
// The sample rows the display's tables show while the configuration dialog previews its
// looks: ten speaker rows (name, organisation, function) and ten vote rows (result, name,
// organisation, function), numbered _0 to _9.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace display {

class PreviewRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The speaker samples, or with vote the vote samples (the result "----" in front).
  explicit PreviewRowsModel(bool vote, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList headings_;
  std::vector<QStringList> rows_;
};

}  // namespace display
