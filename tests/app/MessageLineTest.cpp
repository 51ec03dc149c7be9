#include "app/MessageLine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Texts = std::vector<std::string>;
}

TEST(MessageLine, ShowsEachMessageForItsTimeAndNoMoreThanTwoAtOnce)
{
    MessageLine line;
    EXPECT_TRUE(line.shown().empty());
    line.add("You break");
    line.advance(1.0f);
    line.add("Visit 1: You potted 0");
    EXPECT_EQ(line.shown(), (Texts{"You break", "Visit 1: You potted 0"}));

    // The first leaves when its time is up, the second a second later.
    line.advance(MessageLine::kShowSeconds - 1.0f - 0.01f);
    EXPECT_EQ(line.shown().size(), 2u);
    line.advance(0.02f);
    EXPECT_EQ(line.shown(), (Texts{"Visit 1: You potted 0"}));
    line.advance(1.0f);
    EXPECT_TRUE(line.shown().empty());
}

TEST(MessageLine, ABurstWaitsItsTurnInOrderAndTheShownGiveWaySooner)
{
    MessageLine line;
    for (const char* text : {"one", "two", "three", "four"})
        line.add(text);
    EXPECT_EQ(line.shown(), (Texts{"one", "two"})) << "newest last, at most two";

    // While others wait, the shown ones go after kHurriedSeconds, the oldest first.
    line.advance(MessageLine::kHurriedSeconds - 0.01f);
    EXPECT_EQ(line.shown(), (Texts{"one", "two"}));
    line.advance(0.02f);
    EXPECT_EQ(line.shown(), (Texts{"three", "four"}));
    // Nothing waits any more: the last ones stay their whole time.
    line.advance(MessageLine::kHurriedSeconds + 0.1f);
    EXPECT_EQ(line.shown(), (Texts{"three", "four"}));
    line.advance(MessageLine::kShowSeconds);
    EXPECT_TRUE(line.shown().empty());
}

TEST(MessageLine, AFlurryKeepsOnlyTheNewestWaiting)
{
    MessageLine line;
    const std::size_t sent = MessageLine::kMostShown + MessageLine::kMostWaiting + 3;
    for (std::size_t i = 0; i < sent; ++i)
        line.add(std::to_string(i));
    EXPECT_EQ(line.shown(), (Texts{"0", "1"}));
    // One long wait lets the shown go and brings the oldest waiting ones that were kept.
    line.advance(MessageLine::kShowSeconds);
    EXPECT_EQ(line.shown(), (Texts{"5", "6"})) << "2, 3 and 4 were dropped for newer ones";
    std::string last;
    for (int i = 0; i < 20 && !line.shown().empty(); ++i)
    {
        last = line.shown().back();
        line.advance(MessageLine::kHurriedSeconds);
    }
    EXPECT_EQ(last, std::to_string(sent - 1)) << "the newest is always shown in the end";
}
