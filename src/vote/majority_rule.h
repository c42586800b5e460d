#pragma once
// Majority and quorum rules: whether a vote carried, by the rule the assembly's standing
// orders give, with one line of reasoning. Every figure is a whole number (heads, or
// weights in thousandths), and thresholds are compared by cross-multiplication, so an
// exact two thirds is never lost to rounding.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/seat_snapshot.h"

namespace vote {

enum class RuleBase { CastYesNo, CastWithAbstain, Present, AllMembers };
enum class RuleCount { Heads, Weights };
enum class TieRule { Rejected, ChairmanDecides };
enum class QuorumKind { None, Heads, Weight };

struct MajorityRule {
  std::string name;
  RuleBase base = RuleBase::CastYesNo;
  RuleCount count = RuleCount::Heads;
  // yes / base must be more than (strict) or at least numerator / denominator; unanimity
  // is at least 1/1 with no "no" vote.
  std::int64_t numerator = 1, denominator = 2;
  bool strict = true;
  bool unanimity = false;
  TieRule tie = TieRule::Rejected;
  QuorumKind quorum = QuorumKind::None;
  std::int64_t quorumValue = 0;  // heads, or weight in thousandths

  bool operator==(const MajorityRule&) const = default;
};

enum class Outcome { Carried, Rejected, NoQuorum };

// What a vote gives the rule, in heads and in weight thousandths.
struct RuleFigures {
  struct Pair {
    std::int64_t heads = 0, milli = 0;
  };
  Pair yes, no, abstain, present, members;
  // The chairman's vote code (0 none, 1 no, 2 abstain, 3 yes).
  std::uint8_t chairmanVote = 0;
};

struct RuleResult {
  Outcome outcome = Outcome::Rejected;
  std::string outcomeText;  // "Hyväksytty", "Hylätty", "Ei päätösvaltainen"
  std::string reasoning;
};

// A weight in thousandths, rounded to the nearest (weights are kept with three decimals).
std::int64_t Milli(double weight);
// The figures of a counted vote from its seat list (present voters' codes, every voter's
// weight); chairmanUnit's seat gives the chairman's vote.
RuleFigures FiguresOf(const seats::SeatList& list, std::uint32_t chairmanUnit);
RuleResult ApplyRule(const MajorityRule& rule, const RuleFigures& figures);
// Whether those present make the rule's quorum, with the comparison as one line
// ("Läsnä 31 (paino 31,0) ≥ päätösvaltaisuus 30"); nothing when the rule has no quorum.
struct QuorumCheck {
  bool met = false;
  std::string reasoning;
};
std::optional<QuorumCheck> CheckQuorum(const MajorityRule& rule, const RuleFigures::Pair& present);
// Whether the rule may decide a vote of this type: a closed vote takes no rule whose tie
// the chairman's casting vote decides, since that would tell how the chairman voted.
bool UsableInVote(const MajorityRule& rule, bool closedVote);

// The rule list as the settings keep it: one rule a line, fields separated by ";":
// name;base;count;numerator;denominator;strict;unanimity;tie;quorum;quorumValue.
// Lines that do not read are left out.
std::vector<MajorityRule> ParseRules(const std::string& text);
std::string FormatRules(const std::vector<MajorityRule>& rules);
// The rules a new installation starts with.
std::string DefaultRulesText();

}  // namespace vote
