/*
 * Moves messages from a waiting queue to a showing one as places come free.
 */
#include "app/MessageLine.hpp"

#include <utility>

void MessageLine::add(std::string text)
{
    waiting.push_back(std::move(text));
    if (waiting.size() > kMostWaiting)
        waiting.pop_front();
    fill();
}

void MessageLine::advance(float seconds)
{
    for (Shown& message : showing)
        message.seconds += seconds;
    // The oldest goes first: a newer message never leaves before it.
    while (!showing.empty())
    {
        // Chosen again on each turn, since fill() may have emptied the queue: with one waiting and
        // ages 2.0 and 1.8, the first goes at the 1.5 limit, then the second stays until 4.0.
        const float limit = waiting.empty() ? kShowSeconds : kHurriedSeconds;
        if (showing.front().seconds < limit)
            break;
        showing.pop_front();
        fill();
    }
}

std::vector<std::string> MessageLine::shown() const
{
    std::vector<std::string> texts;
    for (const Shown& message : showing)
        texts.push_back(message.text);
    return texts;
}

void MessageLine::fill()
{
    while (showing.size() < kMostShown && !waiting.empty())
    {
        showing.push_back({std::move(waiting.front()), 0.0f});
        waiting.pop_front();
    }
}
