// Start-up time: from process start to the first frame shown, for the game and for its floor,
// the same window opening and showing one textured quad. The game starts its sound as main
// does, on the audio device that the environment gives. Each run is a fresh child process of
// this program; runs alternate floor and game and the medians are reported.
//
// Usage (from the repository root, under a display): velmora_startup_bench [runs]
//
// A child gets the parent's clock reading from just before it was spawned, so its times include
// exec and dynamic linking. The game child does what main does up to its first frame (window,
// game manager, one pass of clear, draw and display) and then, with that frame shown, measures
// the parts of the start-up one by one so that the total can be split: sprite sheet decode,
// texture upload, the 18 font loads (the game's own and one for each ball, the white ball and
// the cube) and the first drawing of the help text, which rasterises its glyphs.

#include "BenchSupport.hpp"
#include "sound/SoundPlayer.hpp"
#include "sound/SoundSeed.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Event.hpp>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using bench::Clock;
using bench::median;

const char* const kSpriteSheet = "assets/spritesheet.png";
const char* const kFont = "assets/cour.ttf";
/// The game's own font load plus one for each of the 15 balls, the white ball and the cube.
constexpr int kFontLoads = 18;
constexpr unsigned kPictureSize = 1024;

long long nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

/// Milliseconds from `since` (a nowNanoseconds reading) to now.
double millisecondsSince(long long since)
{
    return static_cast<double>(nowNanoseconds() - since) / 1e6;
}

/// Keeps the compiler from dropping a write that nothing reads.
void benchmarkKeep(const void* pointer)
{
    asm volatile("" : : "g"(pointer) : "memory");
}

/// Opens the window exactly as main does.
void openWindow(sf::RenderWindow& window)
{
    window.create(sf::VideoMode(1200, 900, 32), "Velmora", sf::Style::Default,
                  sf::ContextSettings());
}

/// Shows what has been drawn and waits until the driver has finished the frame.
void showFrame(sf::RenderWindow& window)
{
    window.display();
    if (window.setActive(true))
        glFinish();
}

void drainEvents(sf::RenderWindow& window)
{
    sf::Event event;
    while (window.pollEvent(event))
    {
    }
}

/// The floor: the window, one 1024 x 1024 texture made from pixels in memory, one quad of it
/// stretched over the window, shown.
void runFloor(long long spawned)
{
    std::printf("main %f\n", millisecondsSince(spawned));
    sf::RenderWindow window;
    openWindow(window);
    std::printf("window %f\n", millisecondsSince(spawned));

    sf::Image pixels;
    pixels.create(kPictureSize, kPictureSize, sf::Color(38, 124, 66));
    sf::Texture picture;
    picture.loadFromImage(pixels);
    sf::Sprite quad(picture);
    quad.setScale(1200.0f / kPictureSize, 900.0f / kPictureSize);
    std::printf("texture %f\n", millisecondsSince(spawned));

    drainEvents(window);
    window.clear(sf::Color::White);
    window.draw(quad);
    showFrame(window);
    std::printf("frame %f\n", millisecondsSince(spawned));
}

/// The game up to its first frame, then its start-up parts one by one.
void runGame(long long spawned)
{
    std::printf("main %f\n", millisecondsSince(spawned));
    const QuietConsole quiet;
    std::uint32_t seed = 0;
    std::string seedError;
    sessionSoundSeed(seed, seedError);
    SoundPlayer sound("assets/", false, seed);
    sf::RenderWindow window;
    openWindow(window);
    std::printf("window %f\n", millisecondsSince(spawned));
    GameManager game;
    game.attachSound(sound.sink());
    std::printf("manager %f\n", millisecondsSince(spawned));

    // The first pass of main's loop: too early for an update, so events, then the frame.
    drainEvents(window);
    window.clear(sf::Color(255, 255, 255, 255));
    window.draw(game, sf::RenderStates::Default);
    showFrame(window);
    std::printf("frame %f\n", millisecondsSince(spawned));

    // The parts, each alone, in a process that has all its libraries loaded by now.
    long long start = nowNanoseconds();
    sf::Image sheet;
    sheet.loadFromFile(kSpriteSheet);
    std::printf("part_decode %f\n", millisecondsSince(start));
    // Most of a first decode can be the price of touching fresh memory: the decoder and the
    // image hold three buffers of 4 MiB between them. This is what touching 12 MiB costs here.
    start = nowNanoseconds();
    {
        std::vector<unsigned char> fresh(12u << 20, 1);
        benchmarkKeep(fresh.data());
    }
    std::printf("part_touch %f\n", millisecondsSince(start));

    start = nowNanoseconds();
    sf::Texture texture;
    texture.loadFromImage(sheet);
    if (window.setActive(true))
        glFinish();
    std::printf("part_upload %f\n", millisecondsSince(start));

    start = nowNanoseconds();
    std::list<sf::Font> fonts(kFontLoads);
    for (sf::Font& font : fonts)
        font.loadFromFile(kFont);
    std::printf("part_fonts %f\n", millisecondsSince(start));

    // A fresh font has no glyphs yet: drawing the help text rasterises and uploads them.
    sf::Text help(game.hud().helpText());
    help.setFont(fonts.front());
    start = nowNanoseconds();
    window.draw(help, sf::RenderStates::Default);
    if (window.setActive(true))
        glFinish();
    std::printf("part_glyphs %f\n", millisecondsSince(start));

    // A second game manager, with every library and page cache warm: what is left of it after
    // its decode, upload and font loads is the world and scene build.
    start = nowNanoseconds();
    {
        GameManager second;
    }
    std::printf("part_manager_again %f\n", millisecondsSince(start));
}

/// Runs this program as a child in `mode` and returns what it reported, name to milliseconds.
std::map<std::string, double> runChild(const char* self, const std::string& mode)
{
    int output[2];
    if (pipe(output) != 0)
        return {};
    const std::string spawned = std::to_string(nowNanoseconds());
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], STDOUT_FILENO);
        // SFML's notes on what the driver lacks (vertical sync) would only clutter the report;
        // a child that fails reports no first frame, which the parent notices.
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDERR_FILENO);
        close(nothing);
        close(output[0]);
        close(output[1]);
        execl(self, self, "--child", mode.c_str(), spawned.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);

    std::map<std::string, double> times;
    std::istringstream lines(text);
    std::string name;
    double milliseconds = 0.0;
    while (lines >> name >> milliseconds)
        times[name] = milliseconds;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child")
    {
        const long long spawned = std::atoll(argv[3]);
        if (std::string(argv[2]) == "floor")
            runFloor(spawned);
        else
            runGame(spawned);
        std::fflush(stdout);
        return 0;
    }

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // A bare Xvfb resets when its last client leaves, and a child connecting during the reset
    // would fail; holding a connection for the whole run keeps the server up between children.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "No X display: run under xvfb-run -a\n");
        return 1;
    }

    std::map<std::string, std::vector<double>> floor;
    std::map<std::string, std::vector<double>> game;
    for (int run = 0; run < runs; ++run)
    {
        for (const auto& [name, value] : runChild(argv[0], "floor"))
            floor[name].push_back(value);
        for (const auto& [name, value] : runChild(argv[0], "game"))
            game[name].push_back(value);
    }
    XCloseDisplay(display);
    if (floor["frame"].size() != static_cast<std::size_t>(runs) ||
        game["frame"].size() != static_cast<std::size_t>(runs))
    {
        std::fprintf(stderr, "A child did not report its first frame\n");
        return 1;
    }

    const double floorFrame = median(floor["frame"]);
    const double gameFrame = median(game["frame"]);
    std::printf("Start-up, process start to first frame shown: median of %d runs, ms\n", runs);
    std::printf("  floor  exec and linking to main  %8.2f\n", median(floor["main"]));
    std::printf("  floor  window open               %8.2f\n", median(floor["window"]));
    std::printf("  floor  texture made              %8.2f\n", median(floor["texture"]));
    std::printf("  floor  first frame shown         %8.2f\n", floorFrame);
    std::printf("  game   exec and linking to main  %8.2f\n", median(game["main"]));
    std::printf("  game   window open               %8.2f\n", median(game["window"]));
    std::printf("  game   game manager built        %8.2f\n", median(game["manager"]));
    std::printf("  game   first frame shown         %8.2f\n", gameFrame);
    std::printf("  ratio game / floor               %8.3f\n", gameFrame / floorFrame);
    std::printf("Parts of the game's start-up, each measured alone after the first frame, ms\n");
    std::printf("  window open (from main)          %8.2f\n",
                median(game["window"]) - median(game["main"]));
    std::printf("  game manager (fonts, sheet, world) %6.2f\n",
                median(game["manager"]) - median(game["window"]));
    std::printf("  first frame (draw, glyphs, show) %8.2f\n", gameFrame - median(game["manager"]));
    std::printf("  sprite sheet decode              %8.2f\n", median(game["part_decode"]));
    std::printf("  sprite sheet upload              %8.2f\n", median(game["part_upload"]));
    std::printf("  %d font loads                    %8.2f\n", kFontLoads,
                median(game["part_fonts"]));
    std::printf("  touching 12 MiB of fresh memory  %8.2f\n", median(game["part_touch"]));
    std::printf("  help text glyphs, first draw     %8.2f\n", median(game["part_glyphs"]));
    std::printf("  second game manager, whole       %8.2f\n", median(game["part_manager_again"]));
    return 0;
}
