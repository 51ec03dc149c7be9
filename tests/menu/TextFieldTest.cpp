/*
 * Runs lists of edits through a TextField and checks the text, the caret and the refusal left at
 * the end. Each Edit is a small value made by typed, pasted or key and carried out by apply, so a
 * case reads as what the player did. The rules given to the field decide which characters and what
 * length it takes; an edit that breaks them changes nothing and leaves a reason, which a later
 * accepted edit clears.
 */
#include "menu/TextField.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// One thing the player does to a field: types, pastes or presses a key.
struct Edit
{
    enum class Kind
    {
        Type,
        Paste,
        Key,
    };
    Kind kind;
    // Used by Type and Paste, while `key` matters to Key alone. The default values let each helper
    // below fill in just its own part.
    std::u32string text = {};
    FieldKey key = FieldKey::Left;
};

Edit typed(std::u32string text)
{
    return {Edit::Kind::Type, std::move(text)};
}
Edit pasted(std::u32string text)
{
    return {Edit::Kind::Paste, std::move(text)};
}
Edit key(FieldKey pressed)
{
    return {Edit::Kind::Key, {}, pressed};
}

// Typing hands the characters over one at a time, so each is taken or refused by itself. A paste
// is a single call, taken whole or not at all.
void apply(TextField& field, const Edit& edit)
{
    switch (edit.kind)
    {
    case Edit::Kind::Type:
        for (const char32_t character : edit.text)
            field.type(character);
        break;
    case Edit::Kind::Paste:
        field.paste(edit.text);
        break;
    case Edit::Kind::Key:
        field.press(edit.key);
        break;
    }
}
} // namespace

TEST(TextField, EditsGoInAtTheCaretAndWhatTheFieldCannotTakeIsRefusedWholeSayingWhy)
{
    using K = FieldKey;
    struct Case
    {
        const char* what;
        FieldRules rules;
        std::string start;
        std::vector<Edit> edits;
        std::string text;
        // Counted in characters: 0 is before the first one, and the length of the text is after
        // the last.
        std::size_t caret;
        /// A piece of why the last edit was refused; empty when it went in.
        std::string refusal;
    };
    // In "a paste goes in at the caret", Home and three Rights put the caret at 3 in "10.1:47815";
    // "0.0" goes in there, which gives "10.0.01:47815" with the caret at 3 + 3 = 6. The paste that
    // is too long would make 3 + 19 = 22 characters where 16 are allowed, so none of it goes in,
    // not even the 13 that would fit.
    const Case cases[] = {
        {"typing after the start's text",
         fieldRules::playerName(),
         "An",
         {typed(U"n a")},
         "Ann a",
         5,
         ""},
        {"typed at the caret after Left",
         fieldRules::playerName(),
         "",
         {typed(U"ac"), key(K::Left), typed(U"b")},
         "abc",
         2,
         ""},
        {"Home and End",
         fieldRules::playerName(),
         "abc",
         {key(K::Home), typed(U"x"), key(K::End), typed(U"y")},
         "xabcy",
         5,
         ""},
        {"Left at the start and Right at the end stay",
         fieldRules::playerName(),
         "ab",
         {key(K::Home), key(K::Left), typed(U"<"), key(K::End), key(K::Right), typed(U">")},
         "<ab>",
         4,
         ""},
        {"Backspace takes the one before the caret, none at the start",
         fieldRules::playerName(),
         "abc",
         {key(K::Left), key(K::Backspace), key(K::Home), key(K::Backspace)},
         "ac",
         0,
         ""},
        {"Delete takes the one after the caret, none at the end",
         fieldRules::playerName(),
         "abc",
         {key(K::Home), key(K::Delete), key(K::End), key(K::Delete)},
         "bc",
         2,
         ""},
        {"control characters are keys, not typing",
         fieldRules::playerName(),
         "a",
         {typed(U"\b\t\r\x16\x7f")},
         "a",
         1,
         ""},
        {"a name takes no more than its length",
         fieldRules::playerName(),
         "sixteen letters.",
         {key(K::Home), typed(U"x")},
         "sixteen letters.",
         0,
         "At most 16 characters"},
        {"a letter outside ASCII is refused",
         fieldRules::playerName(),
         "Ren",
         {typed(U"\u00e9")},
         "Ren",
         3,
         "No such letters here"},
        {"a code takes no spaces",
         fieldRules::inviteOrCode(),
         "KX7",
         {typed(U" ")},
         "KX7",
         3,
         "No spaces here"},
        {"an address takes no other signs",
         fieldRules::address(),
         "10.0.0.1",
         {typed(U"#")},
         "10.0.0.1",
         8,
         "No '#' here: it takes letters, digits and . : - [ ]"},
        {"a refusal lasts until an edit goes in",
         fieldRules::address(),
         "10",
         {typed(U"#"), typed(U".")},
         "10.",
         3,
         ""},
        {"a paste loses the blanks around it, as a chat's line end",
         fieldRules::inviteOrCode(),
         "",
         {pasted(U"  KX7-M4Q-R2P\r\n")},
         "KX7-M4Q-R2P",
         11,
         ""},
        {"a paste goes in at the caret",
         fieldRules::address(),
         "10.1:47815",
         {key(K::Home), key(K::Right), key(K::Right), key(K::Right), pasted(U"0.0")},
         "10.0.01:47815",
         6,
         ""},
        {"a paste with a space inside goes in not at all",
         fieldRules::address(),
         "1",
         {pasted(U"10.0.0.1 47815")},
         "1",
         1,
         "No spaces here"},
        {"a paste too long for the field goes in not at all",
         fieldRules::playerName(),
         "Ann",
         {pasted(U" and her friend Bob")},
         "Ann",
         3,
         "At most 16 characters"},
        {"a paste of nothing but blanks",
         fieldRules::playerName(),
         "Ann",
         {pasted(U" \n")},
         "Ann",
         3,
         "Nothing to paste"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextField field(c.rules, c.start);
        for (const Edit& edit : c.edits)
            apply(field, edit);
        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(field.caret(), c.caret);
        // No refusal needs a comparison of its own: a search for an empty piece succeeds in any
        // string, so a refusal that should not be there would pass unseen.
        if (c.refusal.empty())
            EXPECT_EQ(field.refusal(), "");
        else
            EXPECT_NE(field.refusal().find(c.refusal), std::string::npos) << field.refusal();
    }
}

TEST(TextField, ReplacingTheTextIsWholeOrNotAtAll)
{
    TextField field(fieldRules::address(), "10.0.0.1:47815");
    // The spaces are outside what an address takes, so the old text stays and a refusal is set.
    EXPECT_FALSE(field.setText("not an address"));
    EXPECT_EQ(field.text(), "10.0.0.1:47815");
    EXPECT_NE(field.refusal(), "");
    // A text that is taken replaces the old one, puts the caret at its end and clears the refusal
    // of the call before.
    EXPECT_TRUE(field.setText("[::1]:47815"));
    EXPECT_EQ(field.text(), "[::1]:47815");
    EXPECT_EQ(field.caret(), field.text().size());
    EXPECT_EQ(field.refusal(), "");
}
