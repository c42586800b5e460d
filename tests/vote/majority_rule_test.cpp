// Majority and quorum rules: a table of rules and tallies with the outcome and its
// reasoning, exact thresholds and ties included; the rule list as the settings keep it.
#include <gtest/gtest.h>

#include "common/string_table.h"
#include "vote/majority_rule.h"

namespace {

using namespace vote;

// Builds one tally entry from a head count and a weight; Milli keeps the weight in thousandths, so
// 10.5 becomes 10500, as in the parsed rule list below.
RuleFigures::Pair P(std::int64_t heads, double weight) { return {heads, Milli(weight)}; }

// Sets only base, count, fraction and strictness; tie, quorum and unanimity keep their defaults,
// and the cases change them on copies.
MajorityRule Rule(RuleBase base, RuleCount count, std::int64_t num, std::int64_t den, bool strict) {
  MajorityRule r;
  r.base = base;
  r.count = count;
  r.numerator = num;
  r.denominator = den;
  r.strict = strict;
  return r;
}

// Each figures row reads yes, no, abstain, present, members and the chairman's vote code, where 3
// shows as Jaa and 1 as Ei. A strict rule needs yes above the fraction (>), a non-strict one
// reaches it at equality (≥): 29 of 58 is not above 1/2, while 40 of 60 meets 2/3.
TEST(MajorityRule, OutcomeAndReasoningForRulesAndTallies) {
  const MajorityRule half = Rule(RuleBase::CastYesNo, RuleCount::Heads, 1, 2, true);
  const MajorityRule twoThirds = Rule(RuleBase::CastYesNo, RuleCount::Heads, 2, 3, false);
  const MajorityRule weightedHalf = Rule(RuleBase::CastYesNo, RuleCount::Weights, 1, 2, true);
  const MajorityRule halfOfAll = Rule(RuleBase::AllMembers, RuleCount::Heads, 1, 2, true);
  const MajorityRule withAbstain = Rule(RuleBase::CastWithAbstain, RuleCount::Heads, 1, 2, true);
  MajorityRule chairman = half;
  chairman.tie = TieRule::ChairmanDecides;
  MajorityRule quorum = half;
  quorum.quorum = QuorumKind::Heads;
  quorum.quorumValue = 15;
  MajorityRule weightQuorum = half;
  weightQuorum.quorum = QuorumKind::Weight;
  weightQuorum.quorumValue = Milli(10.5);
  MajorityRule unanimous = Rule(RuleBase::CastYesNo, RuleCount::Heads, 1, 1, false);
  unanimous.unanimity = true;
  // The casting vote decides only a tie sitting exactly on the threshold.
  MajorityRule twoThirdsChairman = twoThirds;
  twoThirdsChairman.tie = TieRule::ChairmanDecides;
  MajorityRule halfOfAllChairman = halfOfAll;
  // 3 against 3 gives 1/2, below 2/3, so the rule rejects it; with all 60 members as base, 30
  // against 30 is exactly 1/2 and the chairman's Jaa carries, while 10 against 10 is 1/6 and stays
  // rejected.
  halfOfAllChairman.tie = TieRule::ChairmanDecides;

  // what names the failing row; reasoning is compared as the exact text, decimal commas included.
  struct Case {
    const char* what;
    MajorityRule rule;
    RuleFigures f;
    Outcome outcome;
    const char* reasoning;
  } cases[] = {
      {"the example", half, {P(31, 31), P(27, 27), P(0, 0), P(60, 60), P(60, 60), 0}, Outcome::Carried,
       "Jaa 31 (paino 31,0) / annetut äänet 58 > 1/2 → hyväksytty"},
      {"exactly half is not more than half", half, {P(29, 29), P(29, 29), P(2, 2), P(60, 60), P(60, 60), 3},
       Outcome::Rejected, "Jaa 29 (paino 29,0) / annetut äänet 58 ≤ 1/2 → hylätty"},
      {"a tie the chairman decides", chairman, {P(29, 29), P(29, 29), P(0, 0), P(58, 58), P(60, 60), 3},
       Outcome::Carried, "Jaa 29 (paino 29,0) / annetut äänet 58 ≤ 1/2, tasatilanne, puheenjohtajan ääni: Jaa → hyväksytty"},
      {"the chairman against at a tie", chairman, {P(2, 2), P(2, 2), P(0, 0), P(4, 4), P(4, 4), 1}, Outcome::Rejected,
       "Jaa 2 (paino 2,0) / annetut äänet 4 ≤ 1/2, tasatilanne, puheenjohtajan ääni: Ei → hylätty"},
      {"exactly two thirds", twoThirds, {P(40, 40), P(20, 20), P(0, 0), P(60, 60), P(60, 60), 0}, Outcome::Carried,
       "Jaa 40 (paino 40,0) / annetut äänet 60 ≥ 2/3 → hyväksytty"},
      {"one short of two thirds", twoThirds, {P(39, 39), P(21, 21), P(0, 0), P(60, 60), P(60, 60), 0},
       Outcome::Rejected, "Jaa 39 (paino 39,0) / annetut äänet 60 < 2/3 → hylätty"},
      {"weights with halves decide, not heads", weightedHalf,
       {P(2, 3.5), P(3, 3.0), P(0, 0), P(5, 6.5), P(5, 6.5), 0}, Outcome::Carried,
       "Jaa 2 (paino 3,5) / annetut äänet 6,5 > 1/2 → hyväksytty"},
      {"weights of exactly half", weightedHalf, {P(1, 2.5), P(4, 2.5), P(0, 0), P(5, 5), P(5, 5), 0},
       Outcome::Rejected, "Jaa 1 (paino 2,5) / annetut äänet 5,0 ≤ 1/2 → hylätty"},
      {"zero votes cast", twoThirds, {P(0, 0), P(0, 0), P(3, 3), P(3, 3), P(5, 5), 0}, Outcome::Rejected,
       "Jaa 0 (paino 0,0) / annetut äänet 0 → hylätty"},
      {"abstentions count against", withAbstain, {P(5, 5), P(3, 3), P(3, 3), P(11, 11), P(11, 11), 0},
       Outcome::Rejected, "Jaa 5 (paino 5,0) / annetut äänet ja tyhjät 11 ≤ 1/2 → hylätty"},
      {"half of all members", halfOfAll, {P(31, 31), P(0, 0), P(0, 0), P(31, 31), P(61, 61), 0}, Outcome::Carried,
       "Jaa 31 (paino 31,0) / kaikki jäsenet 61 > 1/2 → hyväksytty"},
      {"no quorum", quorum, {P(10, 10), P(0, 0), P(0, 0), P(14, 14), P(60, 60), 0}, Outcome::NoQuorum,
       "Läsnä 14 (paino 14,0) < päätösvaltaisuus 15 → ei päätösvaltainen"},
      {"a quorum met exactly", quorum, {P(10, 10), P(5, 5), P(0, 0), P(15, 15), P(60, 60), 0}, Outcome::Carried,
       "Jaa 10 (paino 10,0) / annetut äänet 15 > 1/2 → hyväksytty"},
      {"a weight quorum", weightQuorum, {P(10, 10), P(0, 0), P(0, 0), P(11, 10.25), P(60, 60), 0}, Outcome::NoQuorum,
       "Läsnä 11 (paino 10,25) < päätösvaltaisuus 10,5 → ei päätösvaltainen"},
      {"unanimous", unanimous, {P(12, 12), P(0, 0), P(1, 1), P(13, 13), P(13, 13), 0}, Outcome::Carried,
       "Jaa 12 (paino 12,0) / annetut äänet 12 = yksimielisyys → hyväksytty"},
      {"two thirds: a tie below the threshold is the rule's", twoThirdsChairman,
       {P(3, 3), P(3, 3), P(0, 0), P(6, 6), P(6, 6), 3}, Outcome::Rejected,
       "Jaa 3 (paino 3,0) / annetut äänet 6 < 2/3, tasatilanne ei ole rajalla: sääntö ratkaisee → hylätty"},
      {"two thirds reached with the chairman's rule", twoThirdsChairman,
       {P(4, 4), P(2, 2), P(0, 0), P(6, 6), P(6, 6), 1}, Outcome::Carried,
       "Jaa 4 (paino 4,0) / annetut äänet 6 ≥ 2/3 → hyväksytty"},
      {"half of all members: 10 against 10 of 60", halfOfAllChairman,
       {P(10, 10), P(10, 10), P(0, 0), P(20, 20), P(60, 60), 3}, Outcome::Rejected,
       "Jaa 10 (paino 10,0) / kaikki jäsenet 60 ≤ 1/2, tasatilanne ei ole rajalla: sääntö ratkaisee → hylätty"},
      {"half of all members: 30 against 30 of 60 is the chairman's", halfOfAllChairman,
       {P(30, 30), P(30, 30), P(0, 0), P(60, 60), P(60, 60), 3}, Outcome::Carried,
       "Jaa 30 (paino 30,0) / kaikki jäsenet 60 ≤ 1/2, tasatilanne, puheenjohtajan ääni: Jaa → hyväksytty"},
      {"one against breaks unanimity", unanimous, {P(12, 12), P(1, 1), P(0, 0), P(13, 13), P(13, 13), 0},
       Outcome::Rejected, "Jaa 12 (paino 12,0) / annetut äänet 13 ≠ yksimielisyys → hylätty"},
  };
  // With weights counted, thousandths of weight decide, not heads: 2 heads weighing 3.5 of 6.5
  // carry above 1/2, and 2.5 of 5.0 does not. No votes cast rejects without any fraction, and a
  // present figure below the quorum gives NoQuorum before any majority is checked.
  for (const Case& c : cases) {
    const RuleResult r = ApplyRule(c.rule, c.f);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(r.reasoning, c.reasoning) << c.what;
  }
  // cases[11] is the row without a quorum; its outcome text must equal entry 18522 of the shared
  // string table.
  EXPECT_EQ(ApplyRule(quorum, cases[11].f).outcomeText, strings::Str(18522));
  // A closed vote takes no rule whose tie the chairman's vote decides; an open one takes any.
  for (const Case& c : cases) {
    EXPECT_TRUE(UsableInVote(c.rule, false)) << c.what;
    EXPECT_EQ(UsableInVote(c.rule, true), c.rule.tie != TieRule::ChairmanDecides) << c.what;
  }
}

TEST(MajorityRule, QuorumOfThosePresentInHeadsOrWeight) {
  MajorityRule heads;
  heads.quorum = QuorumKind::Heads;
  heads.quorumValue = 15;
  MajorityRule weight;
  weight.quorum = QuorumKind::Weight;
  weight.quorumValue = Milli(10.5);
  // A rule left at its defaults gives no quorum result at all, rather than a met one.
  EXPECT_FALSE(CheckQuorum(MajorityRule{}, P(40, 40)).has_value());
  struct Case {
    const MajorityRule& rule;
    RuleFigures::Pair present;
    bool met;
    std::string reasoning;
  };
  // A heads quorum ignores weight and a weight quorum ignores heads: 15 heads weighing 3.0 meet
  // 15, 14 heads weighing 30.0 do not, and 20 heads weighing 10.25 miss 10.5.
  const Case cases[] = {
      {heads, P(15, 3), true, "Läsnä 15 (paino 3,0) \u2265 päätösvaltaisuus 15"},
      {heads, P(14, 30), false, "Läsnä 14 (paino 30,0) < päätösvaltaisuus 15"},
      {weight, P(2, 10.5), true, "Läsnä 2 (paino 10,5) \u2265 päätösvaltaisuus 10,5"},
      {weight, P(20, 10.25), false, "Läsnä 20 (paino 10,25) < päätösvaltaisuus 10,5"},
  };
  for (const Case& c : cases) {
    const auto quorum = CheckQuorum(c.rule, c.present);
    ASSERT_TRUE(quorum.has_value()) << c.reasoning;
    EXPECT_EQ(quorum->met, c.met) << c.reasoning;
    EXPECT_EQ(quorum->reasoning, c.reasoning);
  }
}

TEST(MajorityRule, FiguresComeFromThePresentVotersAndTheChairmansSeat) {
  seats::SeatList list;
  const float weights[] = {1.5f, 1.0f, 2.0f, 0.5f};
  const std::uint8_t codes[] = {3, 1, 3, 0};
  for (int i = 0; i < 4; ++i) {
    seats::seatinfo seat;
    seat.unitId = static_cast<std::uint32_t>(1001 + i);
    seat.voteWeight = weights[i];
    seat.presentAndVoting = i < 3 ? 1 : 0;
    seat.voteCode.Set(codes[i]);
    list.seats.push_back(seat);
    list.voters.push_back(i);
    if (i < 3) list.presentVoters.push_back({i, i});
    list.firstSeatOfUnit[seat.unitId] = i;
  }
  // Seats 0 and 2 vote 3 (yes) with weights 1.5 and 2.0, giving 2 heads and 3500; seat 1 votes 1
  // (no) with 1000. Only three seats are present voters, yet members sums all four weights to
  // 5000. Unit 1003 maps to seat 2 through firstSeatOfUnit, so its code 3 becomes the chairman's
  // vote.
  const RuleFigures f = FiguresOf(list, 1003);
  EXPECT_EQ(f.yes.heads, 2);
  EXPECT_EQ(f.yes.milli, 3500);
  EXPECT_EQ(f.no.milli, 1000);
  EXPECT_EQ(f.present.heads, 3);
  EXPECT_EQ(f.members.milli, 5000);
  EXPECT_EQ(f.chairmanVote, 3);
  EXPECT_EQ(FiguresOf(list, 1004).chairmanVote, 0);  // not present: no vote
}

TEST(MajorityRule, RuleListRoundTripsAndSkipsBrokenLines) {
  const auto defaults = ParseRules(DefaultRulesText());
  ASSERT_EQ(defaults.size(), 6u);
  EXPECT_EQ(ParseRules(FormatRules(defaults)), defaults);
  // Of the four lines only the first survives: short has three fields, and the lines named broken
  // and zero are dropped too, while the valid one still parses, so one bad line does not void the
  // list. Its third field 1 selects Weights.
  const auto parsed = ParseRules("ok;0;1;2;3;0;0;1;2;10500\nbroken;9;0;1;2;1;0;0;0;0\nshort;0;0\nzero;0;0;1;0;1;0;0;0;0\n");
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].count, RuleCount::Weights);
  EXPECT_EQ(parsed[0].quorumValue, 10500);
  MajorityRule named = defaults[0];
  // Semicolons and line breaks separate fields and rules in the text, so in a name they come back
  // as spaces after the round trip.
  named.name = "a;b\nc";
  EXPECT_EQ(ParseRules(FormatRules({named}))[0].name, "a b c");
}

}  // namespace
