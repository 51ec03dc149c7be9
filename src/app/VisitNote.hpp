#pragma once

#include <array>
#include <string>
#include <string_view>

/// How a visit of a match ended, as a line of the recordings the menu makes of its matches:
/// "visit 4 score 3 2", and once the match is over "visit 12 score 8 7 over You win 8-7", the
/// visit's number, each side's score (the first side's first) and the match's result as the
/// console writes it. A replay passes over these lines; the list of recordings reads them, so
/// that it can say how far a match went and how it ended without playing it.
struct VisitNote
{
    /// 1 for the match's first visit.
    int number = 1;
    std::array<int, 2> score{0, 0};
    /// The result of the match that ended with this visit; empty while the match goes on.
    std::string result;
};

/// How a visit's line begins.
inline constexpr char kVisitWord[] = "visit ";
/// The most visits a note counts, and the highest score it holds.
constexpr int kMostNotedVisits = 999999;
constexpr int kHighestNotedScore = 99;
/// The longest result a note holds, bytes.
constexpr std::size_t kLongestNotedResult = 120;

/// `note` as a line of a recording, without its newline. A result longer than
/// kLongestNotedResult is cut there.
std::string formatVisitLine(const VisitNote& note);
/// Reads `line`, a line without its newline that begins with kVisitWord, into `note`. Returns
/// what is wrong in one line of text that repeats none of the line, or an empty string; `note`
/// is changed only then.
std::string parseVisitLine(std::string_view line, VisitNote& note);
