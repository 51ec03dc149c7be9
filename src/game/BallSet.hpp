#pragma once

#include <cstdint>

/// A set of numbered balls, by their numbers 1 to 15: what went down, what the cue ball touched
/// first, which balls a side may hit. A plain value, as cheap to copy as an integer.
class BallSet
{
public:
    constexpr BallSet() = default;

    /// The ball numbered `number` alone; an empty set for a number outside 1 to 15.
    static constexpr BallSet of(int number)
    {
        return isNumbered(number) ? BallSet(static_cast<std::uint16_t>(1u << number)) : BallSet();
    }
    /// Every ball from `first` to `last`, both included.
    static constexpr BallSet range(int first, int last)
    {
        BallSet made;
        for (int number = first; number <= last; ++number)
            made = made | of(number);
        return made;
    }
    /// All fifteen.
    static constexpr BallSet all() { return range(kLowest, kHighest); }

    /// The set as 16 bits, bit n standing for ball n; bit 0 is never set.
    constexpr std::uint16_t toBits() const { return bits; }
    /// The set whose bits are `mask`, as toBits() gives them; bits that stand for no ball are
    /// dropped.
    static constexpr BallSet fromBits(std::uint16_t mask)
    {
        return BallSet(static_cast<std::uint16_t>(mask & all().bits));
    }

    constexpr bool contains(int number) const { return (bits & of(number).bits) != 0; }
    constexpr bool empty() const { return bits == 0; }
    /// How many balls the set holds.
    constexpr int count() const
    {
        int found = 0;
        for (std::uint16_t rest = bits; rest != 0; rest &= static_cast<std::uint16_t>(rest - 1))
            ++found;
        return found;
    }
    /// The lowest number in the set; 0 when it is empty.
    constexpr int lowest() const
    {
        for (int number = kLowest; number <= kHighest; ++number)
        {
            if (contains(number))
                return number;
        }
        return 0;
    }

    constexpr BallSet operator|(BallSet other) const
    {
        return BallSet(static_cast<std::uint16_t>(bits | other.bits));
    }
    constexpr BallSet operator&(BallSet other) const
    {
        return BallSet(static_cast<std::uint16_t>(bits & other.bits));
    }
    /// The balls of this set that are not in `other`.
    constexpr BallSet operator-(BallSet other) const
    {
        return BallSet(static_cast<std::uint16_t>(bits & ~other.bits));
    }
    constexpr bool operator==(BallSet other) const { return bits == other.bits; }
    constexpr bool operator!=(BallSet other) const { return bits != other.bits; }

    /// The numbers a set may hold.
    static constexpr int kLowest = 1;
    static constexpr int kHighest = 15;

private:
    constexpr explicit BallSet(std::uint16_t bits) : bits(bits) {}
    static constexpr bool isNumbered(int number) { return number >= kLowest && number <= kHighest; }

    /// Bit n stands for ball n; bit 0 is never set.
    std::uint16_t bits = 0;
};
