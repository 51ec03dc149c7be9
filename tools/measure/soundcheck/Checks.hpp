#pragma once

#include <ostream>
#include <string>
#include <vector>

/// The pass-or-fail checks of a run, kept in order and listed at its end.
class Checks
{
public:
    /// Records whether `what` held; `measured` says what was found.
    void expect(bool held, const std::string& what, const std::string& measured)
    {
        entries.push_back(Entry{held, what, measured});
    }

    bool allHeld() const
    {
        for (const Entry& entry : entries)
        {
            if (!entry.held)
                return false;
        }
        return true;
    }

    void print(std::ostream& out) const
    {
        for (const Entry& entry : entries)
            out << (entry.held ? "met:    " : "FAILED: ") << entry.what << " (" << entry.measured
                << ")\n";
    }

private:
    struct Entry
    {
        bool held;
        std::string what;
        std::string measured;
    };
    std::vector<Entry> entries;
};
