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
    bool anAction = false;
    for (const MenuRow& row : list)
        anAction = anAction || !row.isChoice();
    if (!anAction)
        throw std::invalid_argument("a menu page needs an action");
}

PageAnswer MenuPage::press(MenuKey key)
{
    const std::size_t count = list.size();
    switch (key)
    {
    case MenuKey::Up:
        current = (current + count - 1) % count;
        return PageAnswer::Stayed;
    case MenuKey::Down:
        current = (current + 1) % count;
        return PageAnswer::Stayed;
    case MenuKey::Left:
        change(-1);
        return PageAnswer::Stayed;
    case MenuKey::Right:
        change(+1);
        return PageAnswer::Stayed;
    case MenuKey::Enter:
        if (list[current].isChoice())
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
    if (!list[row].isChoice())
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
            if (row.values[i] == value)
                row.chosen = i;
        }
    }
}

std::size_t MenuPage::firstAction() const
{
    std::size_t row = 0;
    while (list[row].isChoice())
        ++row;
    return row;
}

void MenuPage::change(int step)
{
    MenuRow& row = list[current];
    if (!row.isChoice())
        return;
    const std::size_t count = row.values.size();
    row.chosen = step < 0 ? (row.chosen + count - 1) % count : (row.chosen + 1) % count;
}
