/*
 * Holds a menu page's rows and the highlighted one, and turns keys and the pointer into changes or
 * answers. press() and click() act on the current row: they step a choice, leave a field focused
 * for typing, or answer Taken for an action, which the caller then carries out. Rows are looked up
 * by their label.
 */
#include "menu/MenuPage.hpp"

#include <stdexcept>
#include <utility>

const std::string& MenuRow::value() const
{
    static const std::string none;
    return values.empty() ? none : values[chosen];
}

MenuPage::MenuPage(std::string title, std::vector<MenuRow> rows)
    : heading(std::move(title)), list(std::move(rows))
{
    // With at least one action the list is not empty, so the wrapping below never divides by zero
    // and firstAction() finds a row.
    bool anAction = false;
    for (const MenuRow& row : list)
        anAction = anAction || row.isAction();
    if (!anAction)
        throw std::invalid_argument("a menu page needs an action");
}

PageAnswer MenuPage::press(MenuKey key)
{
    const std::size_t count = list.size();
    switch (key)
    {
    case MenuKey::Up:
        // The count is added before subtracting because the index is unsigned: from row 0 of 4, (0
        // + 4 - 1) % 4 gives 3.
        current = (current + count - 1) % count;
        return PageAnswer::Stayed;
    case MenuKey::Down:
        current = (current + 1) % count;
        return PageAnswer::Stayed;
    case MenuKey::Left:
        if (TextField* typed = focusedField())
            typed->press(FieldKey::Left);
        change(-1);
        return PageAnswer::Stayed;
    case MenuKey::Right:
        if (TextField* typed = focusedField())
            typed->press(FieldKey::Right);
        change(+1);
        return PageAnswer::Stayed;
    case MenuKey::Enter:
        // Enter on a choice or a field moves to the first action, so that Taken refers to an
        // action row.
        if (!list[current].isAction())
            current = firstAction();
        return PageAnswer::Taken;
    case MenuKey::Back:
        return PageAnswer::Back;
    }
    return PageAnswer::Stayed;
}

void MenuPage::hover(std::size_t row)
{
    if (row < list.size())
        current = row;
}

PageAnswer MenuPage::click(std::size_t row, RowPart part)
{
    if (row >= list.size())
        return PageAnswer::Stayed;
    current = row;
    if (list[row].isField())
        return PageAnswer::Stayed;
    if (list[row].isAction())
        return PageAnswer::Taken;
    change(part == RowPart::Previous ? -1 : +1);
    return PageAnswer::Stayed;
}

std::string MenuPage::valueOf(const std::string& label) const
{
    for (const MenuRow& row : list)
    {
        if (row.label == label)
            return row.value();
    }
    return "";
}

void MenuPage::highlight(const std::string& label)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // The search goes on after a match, so the last row with this label wins; an unknown label
        // leaves the highlight alone.
        if (list[i].label == label)
            current = i;
    }
}

void MenuPage::choose(const std::string& label, const std::string& value)
{
    for (MenuRow& row : list)
    {
        if (row.label != label)
            continue;
        for (std::size_t i = 0; i < row.values.size(); ++i)
        {
            // A value the row does not offer leaves its choice as it was.
            if (row.values[i] == value)
                row.chosen = i;
        }
    }
}

std::size_t MenuPage::firstAction() const
{
    std::size_t row = 0;
    while (!list[row].isAction())
        ++row;
    return row;
}

void MenuPage::tab(bool backwards)
{
    const std::size_t count = list.size();
    // Going back one row is going forward count - 1 rows: from row 1 of 4, (1 + 3) % 4 gives 0.
    const std::size_t step = backwards ? count - 1 : 1;
    for (std::size_t row = (current + step) % count; row != current; row = (row + step) % count)
    {
        if (list[row].isField())
        {
            current = row;
            return;
        }
    }
    // No other row is a field: a focused field keeps the focus, and any other row gives way to its
    // neighbour.
    if (!list[current].isField())
        current = (current + step) % count;
}

TextField* MenuPage::focusedField()
{
    MenuRow& row = list[current];
    return row.field ? &*row.field : nullptr;
}

TextField* MenuPage::field(const std::string& label)
{
    for (MenuRow& row : list)
    {
        if (row.label == label && row.field)
            return &*row.field;
    }
    return nullptr;
}

const TextField* MenuPage::field(const std::string& label) const
{
    for (const MenuRow& row : list)
    {
        if (row.label == label && row.field)
            return &*row.field;
    }
    return nullptr;
}

void MenuPage::change(int step)
{
    MenuRow& row = list[current];
    if (!row.isChoice())
        return;
    const std::size_t count = row.values.size();
    // Wraps at both ends: with three values, stepping back from 0 gives 2 and forward from 2 gives
    // 0.
    row.chosen = step < 0 ? (row.chosen + count - 1) % count : (row.chosen + 1) % count;
}
