/*
 * Turns a visit's note into one line of text and back. Writer and reader share the words between
 * the numbers, so a change to one of these words reaches both. The reader works from the front of
 * the line, dropping each part once it is recognised, and refuses the whole line at the first part
 * that does not fit.
 */
#include "app/VisitNote.hpp"

#include "common/Printable.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace
{
constexpr std::string_view kScoreWord = " score ";
constexpr std::string_view kOverWord = " over ";

/// Reads a number from the front of `words`, written as the game writes it (no sign, no
/// leading zero), and drops it from `words`; false if none in [0, highest] is there.
bool readNumber(std::string_view& words, int highest, int& number)
{
    int read = 0;
    const char* const end = words.data() + words.size();
    const auto [after, error] = std::from_chars(words.data(), end, read);
    const std::size_t digits = static_cast<std::size_t>(after - words.data());
    // Writing the number back catches what std::from_chars accepts but the game does not write:
    // "07" reads as 7 and "-0" as 0, and neither matches its text. A number too large for an int
    // arrives here as an error.
    if (error != std::errc() || read < 0 || read > highest ||
        words.substr(0, digits) != std::to_string(read))
        return false;
    number = read;
    words.remove_prefix(digits);
    return true;
}

bool isResult(std::string_view text)
{
    // The empty check must come first, as front() and back() need a character.
    return !text.empty() && text.size() <= kLongestNotedResult && text.front() != ' ' &&
           text.back() != ' ' && std::all_of(text.begin(), text.end(), isPrintableAscii);
}
} // namespace

std::string formatVisitLine(const VisitNote& note)
{
    std::string line = kVisitWord + std::to_string(note.number) + std::string(kScoreWord) +
                       std::to_string(note.score[0]) + " " + std::to_string(note.score[1]);
    if (!note.result.empty())
        line += std::string(kOverWord) + note.result.substr(0, kLongestNotedResult);
    return line;
}

std::string parseVisitLine(std::string_view line, VisitNote& note)
{
    const std::string form = "a visit's line reads \"visit N score A B\", N from 1 to " +
                             std::to_string(kMostNotedVisits) + " and each score from 0 to " +
                             std::to_string(kHighestNotedScore) +
                             ", then optionally \" over \" and the result (1 to " +
                             std::to_string(kLongestNotedResult) + " printable characters)";
    const std::string_view word = kVisitWord;
    if (line.substr(0, word.size()) != word)
        return form;
    line.remove_prefix(word.size());
    VisitNote read;
    // 0 lies within readNumber()'s range, so it is refused separately. From "12 score 8 7" this
    // takes 12 and leaves " score 8 7".
    if (!readNumber(line, kMostNotedVisits, read.number) || read.number == 0 ||
        line.substr(0, kScoreWord.size()) != kScoreWord)
        return form;
    line.remove_prefix(kScoreWord.size());
    // On a line that ends early substr() gives a shorter view, which fails the comparison before
    // remove_prefix() could run past the end.
    if (!readNumber(line, kHighestNotedScore, read.score[0]) || line.substr(0, 1) != " ")
        return form;
    line.remove_prefix(1);
    if (!readNumber(line, kHighestNotedScore, read.score[1]))
        return form;
    if (!line.empty())
    {
        if (line.substr(0, kOverWord.size()) != kOverWord)
            return form;
        line.remove_prefix(kOverWord.size());
        if (!isResult(line))
            return form;
        read.result = std::string(line);
    }
    note = std::move(read);
    return {};
}
