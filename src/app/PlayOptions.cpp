#include "app/PlayOptions.hpp"

#include "app/CommandLine.hpp"
#include "app/ControlSource.hpp"
#include "app/DemoSource.hpp"
#include "app/KeyboardSource.hpp"
#include "app/MatchSource.hpp"
#include "app/NetMatchSource.hpp"
#include "app/Recorder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplaySource.hpp"
#include "common/Printable.hpp"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

std::optional<PlayOptions> openPlayFiles(const CommandLine& commandLine)
{
    PlayOptions options;
    options.demo = commandLine.demo;
    options.botLevel = commandLine.botLevel;
    if (commandLine.match)
        options.match = RecordedMatch{*commandLine.match, commandLine.botLevel, commandLine.rules};

    // Recording into the recording being played back would empty it, under any of its names.
    std::error_code notTheSame;
    if (!commandLine.replayPath.empty() && !commandLine.recordPath.empty() &&
        std::filesystem::equivalent(commandLine.replayPath, commandLine.recordPath, notTheSame))
    {
        std::cerr << "velmora: cannot record into " << printable(commandLine.recordPath)
                  << ": it is the replay " << printable(commandLine.replayPath) << std::endl;
        return std::nullopt;
    }
    if (!commandLine.replayPath.empty())
    {
        ReplayReading reading = readReplay(commandLine.replayPath);
        if (!reading.error.empty())
        {
            std::cerr << reading.error << std::endl;
            return std::nullopt;
        }
        if (!reading.warning.empty())
            std::cerr << reading.warning << std::endl;
        options.replayed = std::move(reading.updates);
        options.replayedRebuilds = std::move(reading.rebuilds);
        // A recording of a match is played as that match.
        options.match = reading.match;
    }
    options.aimAids.finer =
        options.match.has_value() || playsOverNetwork(commandLine) || commandLine.demo;
    options.aimAids.mouse = !commandLine.noMouseAim;
    options.aimAids.guide = !commandLine.noAimGuide;
    if (!commandLine.recordPath.empty())
    {
        // A network match's rules and the other player's name come with the connection: its
        // header is written when the match begins. The file is opened now all the same, so that
        // a path that cannot be written is refused before any window opens.
        options.recording = std::make_unique<ReplayWriter>(
            commandLine.recordPath, playsOverNetwork(commandLine)
                                        ? std::nullopt
                                        : std::optional<std::string>(replayHeader(options.match)));
        if (!options.recording->isOpen())
        {
            std::cerr << options.recording->error() << std::endl;
            return std::nullopt;
        }
    }
    return options;
}

std::unique_ptr<ControlSource> makeControlSource(PlayOptions options, const GameManager& game,
                                                 const InputState& keys)
{
    std::unique_ptr<ControlSource> source;
    if (options.network)
        source = std::make_unique<NetMatchSource>(std::move(options.network), options.demo,
                                                  options.botLevel, keys);
    else if (options.match && options.match->networkNames)
    {
        // A network match played back: its players by their names, the host breaking; the keys
        // play both sides once the recording ends.
        MatchSides sides;
        sides.names = *options.match->networkNames;
        source = std::make_unique<MatchSource>(game, sides, Side::First, keys, MatchBots{},
                                               options.match->rules);
    }
    else if (options.match)
    {
        MatchBots bots;
        bots.levels = {options.match->level, options.match->level};
        source = std::make_unique<MatchSource>(game, options.match->mode, keys, bots,
                                               options.match->rules);
    }
    else if (options.demo)
        source = std::make_unique<DemoSource>();
    else
        source = std::make_unique<KeyboardSource>(keys);
    if (options.replayed)
        source = std::make_unique<ReplaySource>(std::move(*options.replayed), std::move(source),
                                                std::move(options.replayedRebuilds));
    if (options.recording)
        source = std::make_unique<Recorder>(std::move(source), std::move(options.recording));
    return source;
}
