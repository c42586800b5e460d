#pragma once
// The display's three simple pages: the vote time in large type, the welcome page with
// its picture and text, and the vote summary.

#include <QImage>
#include <QSet>
#include <QWidget>
#include <array>
#include <functional>

#include "display/display_looks.h"

class QLabel;

namespace display {

class VoteTimePage : public QWidget {
  Q_OBJECT

 public:
  explicit VoteTimePage(QWidget* parent = nullptr);
  void SetLook(const votetimeproperty& look);
  void SetTimeLeft(const QString& time);
  void Relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  votetimeproperty look_;
  QWidget* panel_ = nullptr;
  QLabel *caption_ = nullptr, *time_ = nullptr;
};

class WelcomePage : public QWidget {
  Q_OBJECT

 public:
  explicit WelcomePage(QWidget* parent = nullptr);
  void SetLook(const welcomeproperty& look);
  void SetText(const QString& text);
  // Shows the picture of the file (transparent: the colour of its bottom-left pixel is not
  // drawn). A file that cannot be shown leaves the text alone on the page and is reported
  // through `problem`, once per file and run.
  void ShowPicture(const QString& file, bool transparent);
  const QImage& Picture() const { return picture_; }
  std::function<void(const QString& message)> problem;
  void Relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Report(int message, const QString& file);

  welcomeproperty look_;
  QImage picture_;
  QSet<QString> reported_;
  QWidget* panel_ = nullptr;
  QLabel *image_ = nullptr, *text_ = nullptr;
};

class VoteSummaryPage : public QWidget {
  Q_OBJECT

 public:
  explicit VoteSummaryPage(QWidget* parent = nullptr);
  void SetLook(const votesummaryproperty& look);
  // Yes, no, abstain, not voted and absent; an empty not-voted hides its line (those voters
  // are counted as absent).
  void SetValues(const std::array<QString, 5>& values);
  // Whether the motion carried, and why (both empty: none shown).
  void SetOutcome(const QString& outcome, const QString& reasoning);
  void Relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  votesummaryproperty look_;
  QWidget* panel_ = nullptr;
  std::array<QLabel*, 5> captions_{}, values_{};
  QLabel* outcome_ = nullptr;
  QLabel* reasoning_ = nullptr;
};

}  // namespace display
