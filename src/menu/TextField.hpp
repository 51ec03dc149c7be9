#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

/// An edit of a text field that is not typing: the caret keys, Home and End, Backspace and
/// Delete.
enum class FieldKey
{
    Left,
    Right,
    Home,
    End,
    Backspace,
    Delete,
};

/// What a text field takes: at most `longest` characters, each one that `takes` accepts, as
/// `described` names them in a refusal ("letters, digits and -").
struct FieldRules
{
    std::size_t longest = 0;
    std::function<bool(char)> takes;
    std::string described;
};

/// A line of text the player types into, with its caret. Only printable ASCII is ever held. What
/// the field cannot take (too long, a character it does not take) is refused whole, the text left
/// as it was, and refusal() says why until the next edit that goes in.
class TextField
{
public:
    explicit TextField(FieldRules rules, std::string text = "");

    /// A character typed, as the window gives it (a Unicode code point); control characters are
    /// not typing and are ignored.
    void type(char32_t character);
    /// Text pasted at the caret: the blanks around it (a chat's line end) are dropped, and it goes
    /// in whole or not at all.
    void paste(const std::u32string& text);
    void press(FieldKey key);
    /// Replaces the whole text, the caret at its end, as a paste does, whole or not at all.
    /// Returns whether it went in.
    bool setText(const std::string& text);

    /// Says beside the field why what it holds cannot be used, until the next edit.
    void refuse(std::string why) { refused = std::move(why); }

    const std::string& text() const { return content; }
    /// The caret's place: the number of characters before it.
    std::size_t caret() const { return at; }
    /// Why the last edit was refused; empty when it went in.
    const std::string& refusal() const { return refused; }
    const FieldRules& rules() const { return taken; }

private:
    /// Puts `text` in at the caret, or says why not.
    bool insert(const std::u32string& text);

    FieldRules taken;
    std::string content;
    std::size_t at = 0;
    std::string refused;
};

/// The fields' rules the menu uses.
namespace fieldRules
{
/// A player's name: what `--name` takes (isPlayerName), spaces inside included.
FieldRules playerName();
/// An invite link or a join code, as pasted from a chat.
FieldRules inviteOrCode();
/// A host's address, a name or an IP, with its port: "192.168.1.20:52000", "[2001:db8::1]:52000".
FieldRules address();
} // namespace fieldRules
