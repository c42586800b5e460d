// The display while the configuration dialog previews its looks: sample rows in the tables
// and sample texts in every label that a writer fills, so that each look can be judged.

#include <QLabel>

#include "display/audience_display.h"
#include "display/speaker_queue_page.h"
#include "display/vote_result_page.h"

namespace {

// A label's object name paired with the sample it shows during preview.
struct SampleText {
  const char* label;
  const char* text;
};

// Samples come in three shapes: a long text, a two-digit count, and a time. A name that matches no
// label is simply skipped.
constexpr SampleText kSampleTexts[] = {
    {"MatterLabel", "Abcdefgh..."},
    {"CurrentSpeakersLabel", "Abcdefgh..."},
    {"VoteHeaderVoteMatterLabel", "Abcdefgh..."},
    {"VoteHeaderYesVoteDescription", "Abcdefgh..."},
    {"VoteHeaderNoVoteDescription", "Abcdefgh..."},
    {"WelcomeLabel", "Abcdefgh..."},
    {"NumberOfSpeakersInQueueLabel", "10"},
    {"NumberOfReplicatesLabel", "10"},
    {"YesVoteWeightLabel", "10"},
    {"AbstainVoteWeightLabel", "10"},
    {"NoVoteWeightLabel", "10"},
    {"TotalVoteWeightLabel", "10"},
    {"SummaryYesVoteResult", "10"},
    {"SummaryNoVoteResult", "10"},
    {"SummaryAbstainVoteResult", "10"},
    {"SummaryAbsentVoteResult", "10"},
    {"VoteTimeLeftLabel", "00:00"},
    {"VoteShowTimeTimeLabel", "00:00"},
};

}  // namespace

// Original texts are saved only when entering preview. Further calls while already previewing only
// swap the sample models, so the saved originals are never overwritten with samples.
void AudienceDisplay::SetPreviewMode(QAbstractItemModel* speakerSamples, QAbstractItemModel* voteSamples) {
  if (!preview_) {
    textsBeforePreview_.clear();
    for (const SampleText& sample : kSampleTexts)
      if (auto* label = findChild<QLabel*>(QString::fromLatin1(sample.label))) {
        textsBeforePreview_.emplace_back(label, label->text());
        label->setText(QString::fromLatin1(sample.text));
      }
  }
  preview_ = true;
  speakerPage_->SetPreviewRows(speakerSamples);
  votePage_->SetPreviewRows(voteSamples);
  RelayoutDisplay();
}

void AudienceDisplay::ClearPreviewMode() {
  if (!preview_) return;
  preview_ = false;
  // The texts saved on entry are put back, replacing anything written to these labels during
  // preview.
  for (const auto& [label, text] : textsBeforePreview_) label->setText(text);
  textsBeforePreview_.clear();
  speakerPage_->SetPreviewRows(nullptr);
  votePage_->SetPreviewRows(nullptr);
  RelayoutDisplay();
}
