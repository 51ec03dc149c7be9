#include "menu/PauseMenu.hpp"

#include <gtest/gtest.h>

#include <vector>

TEST(PauseMenu, EscAndResumeResumeAndEachOtherRowSaysWhatItChose)
{
    using Key = MenuKey;
    const struct
    {
        std::vector<Key> keys;
        std::optional<PauseChoice> choice;
    } cases[] = {
        {{Key::Back}, PauseChoice::Resume},
        {{Key::Enter}, PauseChoice::Resume},
        {{Key::Down, Key::Enter}, PauseChoice::NewGame},
        {{Key::Down, Key::Down, Key::Enter}, PauseChoice::BackToMenu},
        {{Key::Up, Key::Enter}, PauseChoice::Quit},
        {{Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}, PauseChoice::Resume},
        {{Key::Down, Key::Left, Key::Right}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        PauseMenu pause(true);
        std::optional<PauseChoice> choice;
        for (const Key key : c.keys)
        {
            ASSERT_FALSE(choice.has_value()) << "the pause chose before its last key";
            choice = pause.press(key);
        }
        EXPECT_EQ(choice, c.choice) << c.keys.size() << " keys";
    }

    PauseMenu pause(false);
    EXPECT_EQ(pause.shown().rows()[1].label, "New rack");
    EXPECT_EQ(PauseMenu(true).shown().rows()[1].label, "New match");
    pause.hover(2);
    EXPECT_EQ(pause.press(Key::Enter), PauseChoice::BackToMenu);
    EXPECT_EQ(pause.click(1, RowPart::Body), PauseChoice::NewGame);
    EXPECT_EQ(pause.click(7, RowPart::Body), std::nullopt);
}
