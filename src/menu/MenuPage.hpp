#pragma once

#include "menu/TextField.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// A key of the menu, as the keyboard gives it: Up and Down move, Left and Right change a
/// choice, Enter takes the highlighted row, Back (Esc) goes back.
enum class MenuKey
{
    Up,
    Down,
    Left,
    Right,
    Enter,
    Back,
};

/// Where a click met a row: on its "<" or its ">" (a choice's arrows), or anywhere else on it.
enum class RowPart
{
    Body,
    Previous,
    Next,
};

/// One row of a page: an action, which Enter takes, a choice between values, which Left and
/// Right change, or a text field, which takes typing and whose caret Left and Right move.
struct MenuRow
{
    std::string label;
    /// The values of a choice; empty for an action.
    std::vector<std::string> values = {};
    /// The value chosen, an index into `values`.
    std::size_t chosen = 0;
    /// The text of a field; none for an action or a choice.
    std::optional<TextField> field = std::nullopt;

    bool isChoice() const { return !values.empty(); }
    bool isField() const { return field.has_value(); }
    bool isAction() const { return !isChoice() && !isField(); }
    /// The value chosen; empty for an action.
    const std::string& value() const;
};

/// What a key or a click did on a page.
enum class PageAnswer
{
    /// The highlight or a choice may have changed; the page stays.
    Stayed,
    /// An action was taken: the highlighted row's.
    Taken,
    /// The player asked to go back.
    Back,
};

/// One screen of the menu: a title and its rows, one of them highlighted. Up and Down wrap round
/// from the last row to the first, and so do the values of a choice. Enter on a choice or a field
/// takes the page's first action, as a page's Start is: the player chose what they wanted and goes
/// on. Tab moves to the next field. The highlighted field is the one that takes typing. Lines of
/// notes may stand under the rows: why a mode did not start, what a friend needs.
class MenuPage
{
public:
    /// `rows` must hold at least one action.
    MenuPage(std::string title, std::vector<MenuRow> rows);

    PageAnswer press(MenuKey key);
    /// Highlights `row`, as the pointer over it does; a row past the last is ignored.
    void hover(std::size_t row);
    /// A click on `part` of `row`: an action is taken, a choice steps back on its "<" and on
    /// everywhere else, a field takes the typing.
    PageAnswer click(std::size_t row, RowPart part);
    /// Tab: highlights the next field after the highlighted row, round, or the one before
    /// (Shift+Tab); on a page without fields, the next or previous row.
    void tab(bool backwards);
    /// The highlighted row's field, which takes typing; null when that row is no field.
    TextField* focusedField();
    /// The field of the row labelled `label`; null when no field has that label.
    TextField* field(const std::string& label);
    const TextField* field(const std::string& label) const;

    /// The lines shown under the rows.
    const std::vector<std::string>& notes() const { return noteLines; }
    void setNotes(std::vector<std::string> lines) { noteLines = std::move(lines); }

    const std::string& title() const { return heading; }
    const std::vector<MenuRow>& rows() const { return list; }
    std::size_t highlighted() const { return current; }
    /// The highlighted row's label.
    const std::string& highlightedLabel() const { return list[current].label; }
    /// The value chosen in the row labelled `label`; empty when no choice has that label.
    std::string valueOf(const std::string& label) const;
    /// Highlights the row labelled `label`, if there is one.
    void highlight(const std::string& label);
    /// Chooses `value` in the choice labelled `label`, if it has that value.
    void choose(const std::string& label, const std::string& value);

private:
    /// Moves the highlighted choice's value by `step` (+1 or -1), round.
    void change(int step);
    /// The first row that is an action; the constructor makes sure there is one.
    std::size_t firstAction() const;

    std::string heading;
    std::vector<MenuRow> list;
    std::size_t current = 0;
    std::vector<std::string> noteLines;
};
