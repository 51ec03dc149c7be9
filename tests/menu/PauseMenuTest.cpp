/*
 * Drives PauseMenu with key sequences, a hover and clicks, and compares the choice that comes out,
 * if one does. The first constructor flag picks the wording of the second row, and the second flag
 * the network form, where leaving goes through a page that asks again. Each table row gets a fresh
 * menu, as the highlight and the page shown carry over from one press to the next.
 */
#include "menu/PauseMenu.hpp"

#include <gtest/gtest.h>

#include <vector>

TEST(PauseMenu, EscAndResumeResumeAndEachOtherRowSaysWhatItChose)
{
    using Key = MenuKey;
    // The four rows go round: Up from Resume lands on Quit, and four Downs come back to Resume.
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
            // Looked at before each press, so a choice that comes too early fails here instead of
            // being overwritten by the next key's answer.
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
    // A click names its row itself, so it takes row 1 while the highlight is on row 2.
    EXPECT_EQ(pause.click(1, RowPart::Body), PauseChoice::NewGame);
    EXPECT_EQ(pause.click(7, RowPart::Body), std::nullopt);
}

TEST(PauseMenu, OverTheNetworkLeavingTheMatchAsksOnceMoreAndNoOrEscGoesBack)
{
    using Key = MenuKey;
    // After No the highlight is back on "Leave the match", row 1. The Up in that case then reaches
    // Resume; from the first row it would go round to Quit.
    const struct
    {
        std::vector<Key> keys;
        std::optional<PauseChoice> choice;
    } cases[] = {
        {{Key::Back}, PauseChoice::Resume},
        {{Key::Down, Key::Down, Key::Enter}, PauseChoice::Quit},
        // "Leave the match" asks: "No, play on" is highlighted first.
        {{Key::Down, Key::Enter}, std::nullopt},
        {{Key::Down, Key::Enter, Key::Enter}, std::nullopt},
        {{Key::Down, Key::Enter, Key::Down, Key::Enter}, PauseChoice::LeaveMatch},
        // Back on the pause's rows after No or Esc, and Enter there resumes.
        {{Key::Down, Key::Enter, Key::Enter, Key::Up, Key::Enter}, PauseChoice::Resume},
        {{Key::Down, Key::Enter, Key::Back, Key::Back}, PauseChoice::Resume},
    };
    for (const auto& c : cases)
    {
        PauseMenu pause(true, true);
        std::optional<PauseChoice> choice;
        for (const Key key : c.keys)
        {
            ASSERT_FALSE(choice.has_value()) << "the pause chose before its last key";
            choice = pause.press(key);
        }
        EXPECT_EQ(choice, c.choice) << c.keys.size() << " keys";
    }

    PauseMenu pause(true, true);
    EXPECT_EQ(pause.shown().rows()[1].label, "Leave the match");
    // The same click is made twice: the first opens the question, so the second meets row 1 of
    // that page, which confirms.
    EXPECT_EQ(pause.click(1, RowPart::Body), std::nullopt);
    EXPECT_EQ(pause.shown().title(), "Leave the match?");
    EXPECT_EQ(pause.click(1, RowPart::Body), PauseChoice::LeaveMatch);
}
