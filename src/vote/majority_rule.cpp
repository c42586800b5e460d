/*
 * Decides whether a motion carried under a configurable majority rule and builds the reasoning
 * text shown with the result. FiguresOf counts heads and weights, in thousandths, for all members,
 * those present and each vote kind. ApplyRule then checks the quorum, picks the base the rule
 * counts against, and compares yes with numerator/denominator of that base using integers only.
 * Rules are kept as text, one line per rule with ten semicolon-separated fields, read by
 * ParseRules and written by FormatRules.
 */
#include "vote/majority_rule.h"

#include <cmath>
#include <sstream>

#include "common/string_table.h"

namespace vote {
namespace {

using strings::Str;

// Thousandths as a number of the program's language: "31,0", "12,5", "0,333" in Finnish.
std::string MilliText(std::int64_t milli) {
  // Works on the absolute value so the remainder is never negative. 1000 + a % 1000 gives three
  // digits with leading zeros once the 1 is cut: 12500 gives "500", trimmed to "5", so "12,5";
  // 31000 trims to "0", so "31,0"; -500 gives "-0,5".
  const bool negative = milli < 0;
  const std::int64_t a = negative ? -milli : milli;
  std::string decimals = std::to_string(1000 + a % 1000).substr(1);
  while (decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();
  return (negative ? "-" : "") + std::to_string(a / 1000) + strings::DecimalSeparator() + decimals;
}

// The measure the rule counts in.
std::int64_t Measure(const RuleFigures::Pair& p, RuleCount count) { return count == RuleCount::Heads ? p.heads : p.milli; }

std::string MeasureText(const RuleFigures::Pair& p, RuleCount count) {
  return count == RuleCount::Heads ? std::to_string(p.heads) : MilliText(p.milli);
}

// "Jaa 31 (paino 31,0)"
std::string Figure(int caption, const RuleFigures::Pair& p) {
  return Str(caption) + " " + std::to_string(p.heads) + " (" + Str(18524) + " " + MilliText(p.milli) + ")";
}

std::string Lower(std::string text) {
  // Only an ASCII capital is lowered; an accented first letter stays as it is.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

RuleResult Result(Outcome outcome, std::string reasoning) {
  const int text = outcome == Outcome::Carried ? 18520 : outcome == Outcome::Rejected ? 18521 : 18522;
  // The outcome's own text, and the reasoning ending in an arrow and the same text with a
  // lower-case start.
  return {outcome, Str(text), reasoning + " \u2192 " + Lower(Str(text))};
}

}  // namespace

// Nearest thousandth: weight 1.5 gives 1500.
std::int64_t Milli(double weight) { return std::llround(weight * 1000.0); }

RuleFigures FiguresOf(const seats::SeatList& list, std::uint32_t chairmanUnit) {
  RuleFigures f;
  auto add = [](RuleFigures::Pair& p, const seats::seatinfo& seat) {
    ++p.heads;
    p.milli += Milli(seat.voteWeight);
  };
  // list.voters holds seat indices for all members; present voters carry their own seat index.
  for (int index : list.voters) add(f.members, list.seats[static_cast<std::size_t>(index)]);
  for (const seats::presentvoters& voter : list.presentVoters) {
    const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(voter.seatIndex)];
    add(f.present, seat);
    // Code 0, not voted, counts as present only.
    switch (seat.voteCode.Get()) {
      case 1: add(f.no, seat); break;
      case 2: add(f.abstain, seat); break;
      case 3: add(f.yes, seat); break;
      default: break;
    }
  }
  // Unit 0 means no chairman; otherwise that unit's first seat counts, and only when it is present
  // and voting.
  const auto chairman = chairmanUnit != 0 ? list.firstSeatOfUnit.find(chairmanUnit) : list.firstSeatOfUnit.end();
  if (chairman != list.firstSeatOfUnit.end()) {
    const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(chairman->second)];
    if (seat.presentAndVoting != 0) f.chairmanVote = seat.voteCode.Get();
  }
  return f;
}

std::optional<QuorumCheck> CheckQuorum(const MajorityRule& rule, const RuleFigures::Pair& present) {
  if (rule.quorum == QuorumKind::None) return std::nullopt;
  const bool heads = rule.quorum == QuorumKind::Heads;
  // Heads compare with the count, weights in thousandths: quorumValue 15500 asks for a weight of
  // 15,5.
  const bool met = (heads ? present.heads : present.milli) >= rule.quorumValue;
  const std::string needed = heads ? std::to_string(rule.quorumValue) : MilliText(rule.quorumValue);
  return QuorumCheck{met, Figure(18531, present) + (met ? " \u2265 " : " < ") + Str(18532) + " " + needed};
}

RuleResult ApplyRule(const MajorityRule& rule, const RuleFigures& f) {
  const std::optional<QuorumCheck> quorum = CheckQuorum(rule, f.present);
  if (quorum && !quorum->met) return Result(Outcome::NoQuorum, quorum->reasoning);
  // With yes 10, no 6 and abstain 4 the base is 16 under CastYesNo and 20 under CastWithAbstain.
  RuleFigures::Pair base;
  switch (rule.base) {
    case RuleBase::CastYesNo: base = {f.yes.heads + f.no.heads, f.yes.milli + f.no.milli}; break;
    case RuleBase::CastWithAbstain:
      base = {f.yes.heads + f.no.heads + f.abstain.heads, f.yes.milli + f.no.milli + f.abstain.milli};
      break;
    case RuleBase::Present: base = f.present; break;
    case RuleBase::AllMembers: base = f.members; break;
  }
  // Relies on the base names being consecutive string numbers in RuleBase order.
  const int baseName = 18525 + static_cast<int>(rule.base);
  const std::int64_t yes = Measure(f.yes, rule.count), no = Measure(f.no, rule.count), all = Measure(base, rule.count);
  std::string reasoning = Figure(18523, f.yes) + " / " + Str(baseName) + " " + MeasureText(base, rule.count);
  bool carried = false;
  bool onThreshold = false;  // yes sits exactly on the threshold, which a strict rule leaves open
  if (all <= 0) {
    carried = false;  // nothing to decide on: no threshold can be reached
  } else if (rule.unanimity) {
    // Unanimity needs yes equal to the whole base and no at zero; the fraction is not used.
    carried = yes == all && no == 0;
    reasoning += std::string(carried ? " = " : " \u2260 ") + Str(18533);
  } else {
    // Cross-multiplied, so there is no division or rounding: yes 9 of 16 against 1/2 gives 18
    // against 16 and carries; yes 8 gives 16 = 16, which fails a strict rule and sits on the
    // threshold.
    const std::int64_t left = yes * rule.denominator, right = all * rule.numerator;
    carried = rule.strict ? left > right : left >= right;
    onThreshold = left == right;
    const char* sign = rule.strict ? (carried ? " > " : " \u2264 ") : (carried ? " \u2265 " : " < ");
    reasoning += sign + std::to_string(rule.numerator) + "/" + std::to_string(rule.denominator);
  }
  // Only a rejected tie with at least one yes goes further; a tie at zero stays rejected.
  if (!carried && yes == no && yes > 0 && rule.tie == TieRule::ChairmanDecides) {
    // The casting vote decides only a tie the rule itself leaves open; any other tie is
    // decided by the rule's own test, and the reasoning says so.
    if (onThreshold) {
      const std::uint8_t vote = f.chairmanVote;
      // Only the chairman's yes carries; no, abstain or no recorded vote leaves it rejected.
      carried = vote == 3;
      const std::string said = vote == 3 ? Str(18523) : vote == 1 ? Str(18534) : vote == 2 ? Str(18535) : "-";
      reasoning += ", " + Str(18530) + ": " + said;
    } else {
      reasoning += ", " + Str(18575);
    }
  }
  return Result(carried ? Outcome::Carried : Outcome::Rejected, reasoning);
}

bool UsableInVote(const MajorityRule& rule, bool closedVote) {
  // A rule where the chairman decides is refused for a closed vote; any rule is allowed otherwise.
  return !closedVote || rule.tie != TieRule::ChairmanDecides;
}

std::vector<MajorityRule> ParseRules(const std::string& text) {
  std::vector<MajorityRule> rules;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ';');) f.push_back(field);
    // A blank line, a line without exactly ten fields or one with an empty name is skipped.
    if (f.size() != 10 || f[0].empty()) continue;
    try {
      MajorityRule r;
      r.name = f[0];
      // std::stoi reads a leading number and ignores trailing text: "2x" reads as 2.
      const int base = std::stoi(f[1]), count = std::stoi(f[2]), tie = std::stoi(f[7]), quorum = std::stoi(f[8]);
      r.numerator = std::stoll(f[3]);
      r.denominator = std::stoll(f[4]);
      // An out-of-range code, a denominator of zero or less, or a fraction above one drops the
      // line.
      if (base < 0 || base > 3 || count < 0 || count > 1 || tie < 0 || tie > 1 || quorum < 0 || quorum > 2 ||
          r.numerator < 0 || r.denominator <= 0 || r.numerator > r.denominator)
        continue;
      r.base = static_cast<RuleBase>(base);
      r.count = static_cast<RuleCount>(count);
      // Only the exact text "1" is true; "true" or " 1" read as false.
      r.strict = f[5] == "1";
      r.unanimity = f[6] == "1";
      r.tie = static_cast<TieRule>(tie);
      r.quorum = static_cast<QuorumKind>(quorum);
      r.quorumValue = std::stoll(f[9]);
      rules.push_back(r);
    } catch (const std::exception&) {
      continue;  // a number that does not read: the line is left out
    }
  }
  return rules;
}

std::string FormatRules(const std::vector<MajorityRule>& rules) {
  std::string out;
  for (const MajorityRule& r : rules) {
    std::string name = r.name;
    // Separators inside the name become spaces, so the line still splits into ten fields.
    for (char& c : name)
      if (c == ';' || c == '\n' || c == '\r') c = ' ';
    out += name + ";" + std::to_string(static_cast<int>(r.base)) + ";" + std::to_string(static_cast<int>(r.count)) + ";" +
           std::to_string(r.numerator) + ";" + std::to_string(r.denominator) + ";" + (r.strict ? "1" : "0") + ";" +
           (r.unanimity ? "1" : "0") + ";" + std::to_string(static_cast<int>(r.tie)) + ";" +
           std::to_string(static_cast<int>(r.quorum)) + ";" + std::to_string(r.quorumValue) + "\n";
  }
  return out;
}

std::string DefaultRulesText() {
  // More than half of yes plus no, counted by heads, with no quorum and a tie rejected; each rule
  // below copies this and changes fields.
  const MajorityRule simple{Str(18540), RuleBase::CastYesNo, RuleCount::Heads, 1, 2, true, false,
                            TieRule::Rejected, QuorumKind::None, 0};
  MajorityRule chairman = simple;
  chairman.name = Str(18541);
  chairman.tie = TieRule::ChairmanDecides;
  MajorityRule weighted = simple;
  weighted.name = Str(18542);
  weighted.count = RuleCount::Weights;
  MajorityRule twoThirds = simple;
  twoThirds.name = Str(18543);
  twoThirds.numerator = 2;
  twoThirds.denominator = 3;
  // At least two thirds: the threshold itself carries.
  twoThirds.strict = false;
  MajorityRule threeFifths = twoThirds;
  threeFifths.name = Str(18544);
  threeFifths.numerator = 3;
  threeFifths.denominator = 5;
  MajorityRule unanimous = simple;
  unanimous.name = Str(18545);
  unanimous.unanimity = true;
  // The fraction is 1/1 and not strict, although unanimity leaves the fraction unused.
  unanimous.numerator = unanimous.denominator = 1;
  unanimous.strict = false;
  return FormatRules({simple, chairman, weighted, twoThirds, threeFifths, unanimous});
}

}  // namespace vote
