/*
 * Keeps one line of editable text and its caret. Typing, pasting and setText all end in insert,
 * which checks the whole text before it changes anything, so a refusal leaves nothing half done.
 * The caret stays between 0 and the text's length; since only ASCII gets in, it counts characters
 * and bytes alike. The functions at the end build the rules that insert checks against.
 */
#include "menu/TextField.hpp"

#include "common/Printable.hpp"
#include "net/Invite.hpp"
#include "net/PlayerName.hpp"

#include <algorithm>
#include <utility>

namespace
{
/// The longest host name with its port that the address field takes.
constexpr std::size_t kLongestAddress = 100;

bool isBlank(char32_t character)
{
    return character == U' ' || character == U'\t' || character == U'\r' || character == U'\n';
}

/// `character` as a refusal names it: itself when it can be shown, in quotes, or what it is.
std::string shown(char32_t character)
{
    if (character == U' ')
        return "spaces";
    if (character < 0x80 && isPrintableAscii(static_cast<char>(character)))
        return "'" + std::string(1, static_cast<char>(character)) + "'";
    return "such letters";
}
} // namespace

TextField::TextField(FieldRules rules, std::string text) : taken(std::move(rules))
{
    // A starting text the rules refuse leaves the field empty, and its refusal is dropped so that
    // a new field opens without a complaint.
    setText(text);
    refused.clear();
}

void TextField::type(char32_t character)
{
    // The window sends Backspace, Tab, Enter and Ctrl's letters as text too; they are keys here.
    if (character < 0x20 || character == 0x7f)
        return;
    insert(std::u32string(1, character));
}

void TextField::paste(const std::u32string& text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    // Blank text stops here with both ends equal. For " KX7\n" first is 1 and end is 4, so three
    // characters go in.
    while (end > first && isBlank(text[end - 1]))
        --end;
    if (first == end)
    {
        refused = "Nothing to paste";
        return;
    }
    insert(text.substr(first, end - first));
}

bool TextField::setText(const std::string& text)
{
    const std::string before = content;
    const std::size_t caretBefore = at;
    // Emptied first, so that the length limit counts the new text alone.
    content.clear();
    at = 0;
    if (insert(std::u32string(text.begin(), text.end())))
        return true;
    content = before;
    at = caretBefore;
    return false;
}

void TextField::press(FieldKey key)
{
    refused.clear();
    switch (key)
    {
    case FieldKey::Left:
        at = at > 0 ? at - 1 : 0;
        break;
    case FieldKey::Right:
        at = std::min(at + 1, content.size());
        break;
    case FieldKey::Home:
        at = 0;
        break;
    case FieldKey::End:
        at = content.size();
        break;
    case FieldKey::Backspace:
        // The caret steps back before the erase: at 3 in "abcd" it becomes 2 and the c goes.
        if (at > 0)
            content.erase(--at, 1);
        break;
    case FieldKey::Delete:
        if (at < content.size())
            content.erase(at, 1);
        break;
    }
}

bool TextField::insert(const std::u32string& text)
{
    for (const char32_t character : text)
    {
        // The range is tested before the cast, which could otherwise turn a wide character into an
        // ASCII one: 0x141 would narrow to 'A'.
        const bool ascii = character < 0x80 && isPrintableAscii(static_cast<char>(character));
        if (!ascii || !taken.takes(static_cast<char>(character)))
        {
            refused = "No " + shown(character) + " here: it takes " + taken.described;
            return false;
        }
    }
    if (content.size() + text.size() > taken.longest)
    {
        refused = "At most " + std::to_string(taken.longest) + " characters";
        return false;
    }
    content.insert(content.begin() + static_cast<std::ptrdiff_t>(at), text.begin(), text.end());
    // The caret lands after what went in: "bc" put into "ad" at 1 gives "abcd" and caret 3.
    at += text.size();
    refused.clear();
    return true;
}

namespace fieldRules
{
FieldRules playerName()
{
    // Accepts any character because insert has already turned away what is not printable ASCII.
    return {kLongestPlayerName, [](char) { return true; },
            "plain letters, digits, signs and spaces"};
}

FieldRules inviteOrCode()
{
    return {kLongestReadInvite, [](char c) { return c != ' '; },
            "an invite or a code, without spaces"};
}

FieldRules address()
{
    const auto takes = [](char c)
    {
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return alphanumeric || c == '.' || c == ':' || c == '-' || c == '[' || c == ']' || c == '%';
    };
    return {kLongestAddress, takes, "letters, digits and . : - [ ]"};
}
} // namespace fieldRules
