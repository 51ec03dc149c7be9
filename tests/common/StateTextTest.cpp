/*
 * Checks that values written by StateWriter into one line come back unchanged through StateReader,
 * and that the reader refuses other spellings of a number. The line carries values in sequence, so
 * they must be read in the order they were written, with finish() last to confirm that nothing is
 * left over.
 */
#include "common/StateText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(StateText, TextsAndNumbersReadBackExactlyFromOnePrintableLine)
{
    const std::string texts[] = {
        "",     "Foul by You: cue ball pocketed", "100%",       "\"quoted\"",
        "a\nb", std::string("nul\0byte", 8),      "caf\xc3\xa9"};
    // Covers both zeros, the smallest subnormal and a value near the lowest finite float.
    const float floats[] = {0.0f, -0.0f, 1.0e-45f, -3.4e38f, 0.016666668f};
    StateWriter out;
    for (const std::string& text : texts)
        out.text(text);
    for (const float value : floats)
        out.floatBits(value);
    // This is the next double above 20; passing through a float would turn it into exactly 20.
    out.doubleBits(20.000000000000004);
    out.integer(-42);
    out.integer(std::numeric_limits<int>::max());
    for (const char c : out.line())
        ASSERT_TRUE(c >= 0x20 && c <= 0x7e) << out.line();

    StateReader in(out.line(), 1000);
    for (const std::string& text : texts)
    {
        std::string read;
        ASSERT_TRUE(in.text(read, "text")) << in.error();
        EXPECT_EQ(read, text);
    }
    for (const float value : floats)
    {
        // Starts at neither zero, so a read that stored nothing would fail for them.
        float read = 1.0f;
        ASSERT_TRUE(in.finiteFloat(read, "float")) << in.error();
        // -0.0f equals 0.0f, so only the sign bit tells them apart.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
        EXPECT_EQ(read, value);
    }
    double seconds = 0.0;
    ASSERT_TRUE(in.finiteDouble(seconds, "seconds"));
    EXPECT_EQ(seconds, 20.000000000000004);
    int small = 0;
    int large = 0;
    EXPECT_TRUE(in.integer(small, -100, 100, "small"));
    EXPECT_TRUE(in.integer(large, 0, std::numeric_limits<int>::max(), "large"));
    EXPECT_EQ(small, -42);
    EXPECT_EQ(large, std::numeric_limits<int>::max());
    EXPECT_TRUE(in.finish()) << in.error();
}

TEST(StateText, NumbersOutsideTheirOneWrittenFormAreRefused)
{
    // 101 is well formed but one past the range, while the twenty-digit number is refused as a
    // number before any range applies.
    const struct
    {
        const char* line;
        const char* saying;
    } cases[] = {
        {"+5", "not a whole number"},
        {"05", "not a whole number"},
        {"-0", "not a whole number"},
        {"101", "outside -100 to 100"},
        {"99999999999999999999", "not a whole number"},
        {"", "empty"},
        {"5 ", "single spaces"},
        {"5 6", "unexpected words"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        StateReader in(c.line, 100);
        int value = 0;
        // finish() runs only if the number was accepted, so a refused number keeps its own
        // message.
        const bool read = in.integer(value, -100, 100, "number") && in.finish();
        EXPECT_FALSE(read);
        EXPECT_NE(in.error().find(c.saying), std::string::npos) << in.error();
    }
}
