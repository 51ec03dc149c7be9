#pragma once

#include <iostream>
#include <streambuf>

/// Sends std::cout nowhere while it lives, so that the game's console lines (charging,
/// pocketing, a match's turns) stay out of a tool's report or a benchmark's output.
class QuietConsole
{
public:
    QuietConsole() : previous(std::cout.rdbuf(&nowhere)) {}
    ~QuietConsole() { std::cout.rdbuf(previous); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

    /// Where std::cout wrote before, and writes again once this goes: the report's own stream.
    std::streambuf* console() const { return previous; }

private:
    /// Swallows whatever is written to it, and reports every write as a success.
    class Discard : public std::streambuf
    {
    protected:
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };

    Discard nowhere;
    std::streambuf* previous;
};
