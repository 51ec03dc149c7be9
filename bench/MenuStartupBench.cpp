// The menu's start-up and its idle processor use, on the real game binary. Each run starts
// `velmora --mute` (the free table) and `velmora --menu --mute` as fresh processes, alternating,
// and times from just before the spawn to the window's mapping and to its first frame: the
// first moment a pixel of the window shows what that frame draws there (the table's grey mask at
// the top-left corner; the menu's highlighted first row). Then one menu is left alone with
// nothing moving, and its processor time (every thread, from /proc) is read over a stretch, as
// is the free table's, which spins as it always has.
//
// Usage (from the repository root, under a display): velmora_menu_startup_bench [runs] [seconds]

#include "BenchSupport.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using bench::Clock;
using bench::median;

constexpr std::chrono::seconds kTimeout{20};
constexpr std::chrono::microseconds kPoll{250};

/// A pixel that the first frame paints and that nothing before it does: window coordinates and
/// its colour as 0xRRGGBB.
struct FirstFramePixel
{
    int x;
    int y;
    unsigned long colour;
};
/// The grey mask at the table view's corner.
constexpr FirstFramePixel kTablePixel{2, 2, 0x7f7f7f};
/// The menu's highlighted first row, at its band's top right, clear of its label, in a window of
/// 1200 x 900 (the size on the bench's 1280 x 1024 screen).
constexpr FirstFramePixel kMenuPixel{980, 304, 0xf0c850};

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

pid_t spawnGame(const std::vector<std::string>& arguments)
{
    const pid_t child = fork();
    if (child == 0)
    {
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        close(nothing);
        std::vector<char*> argv;
        static std::string program = VELMORA_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> words = arguments;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

void stopGame(pid_t child)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

/// The mapped top-level window titled Velmora, or 0.
Window gameWindow(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && XFetchName(display, children[i], &name) != 0)
        {
            if (name != nullptr && std::string(name) == "Velmora")
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

std::optional<unsigned long> pixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

struct StartTimes
{
    double mapped = 0.0;
    double frame = 0.0;
};

/// Milliseconds from the spawn of the game with `arguments` to its window's mapping and to the
/// first frame; the game is left running and its pid kept in `running`.
std::optional<StartTimes> timeStart(Display* display, const std::vector<std::string>& arguments,
                                    const FirstFramePixel& pixel, pid_t& running)
{
    const Clock::time_point start = Clock::now();
    running = spawnGame(arguments);
    const auto since = [start]
    { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    StartTimes times;
    Window window = 0;
    while ((window = gameWindow(display)) == 0)
    {
        if (Clock::now() - start > kTimeout)
            return std::nullopt;
        std::this_thread::sleep_for(kPoll);
    }
    times.mapped = since();
    while (pixelAt(display, window, pixel.x, pixel.y) != pixel.colour)
    {
        if (Clock::now() - start > kTimeout)
            return std::nullopt;
        std::this_thread::sleep_for(kPoll);
    }
    times.frame = since();
    return times;
}

/// The processor seconds `pid` has used, every thread, user and system.
double processorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which ends with the last ')': utime and stime are
    // the 12th and 13th of them.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12)
            ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// The share of one core that `pid` uses over `seconds`, percent.
double coreShare(pid_t pid, double seconds)
{
    const double before = processorSeconds(pid);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = bench::secondsSince(start);
    return 100.0 * (processorSeconds(pid) - before) / wall;
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0;
    // Held for the whole run, so that a bare Xvfb does not reset between the games.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "No X display: run under xvfb-run -a\n");
        return 1;
    }
    // A window that goes away while it is read is no failure here.
    XSetErrorHandler(ignoreXError);

    const std::vector<std::string> table = {"--mute"};
    const std::vector<std::string> menu = {"--menu", "--mute"};
    std::vector<double> tableMapped, tableFrame, menuMapped, menuFrame;
    for (int run = 0; run < runs; ++run)
    {
        pid_t game = -1;
        const std::optional<StartTimes> tableTimes = timeStart(display, table, kTablePixel, game);
        stopGame(game);
        const std::optional<StartTimes> menuTimes = timeStart(display, menu, kMenuPixel, game);
        stopGame(game);
        if (!tableTimes || !menuTimes)
        {
            std::fprintf(stderr, "A game showed no first frame within %lld s\n",
                         static_cast<long long>(kTimeout.count()));
            return 1;
        }
        tableMapped.push_back(tableTimes->mapped);
        tableFrame.push_back(tableTimes->frame);
        menuMapped.push_back(menuTimes->mapped);
        menuFrame.push_back(menuTimes->frame);
    }
    std::printf("Start-up of the real binary, spawn to window mapped and to first frame: median "
                "of %d runs, ms\n",
                runs);
    std::printf("  free table  window mapped  %8.2f\n", median(tableMapped));
    std::printf("  free table  first frame    %8.2f\n", median(tableFrame));
    std::printf("  menu        window mapped  %8.2f\n", median(menuMapped));
    std::printf("  menu        first frame    %8.2f\n", median(menuFrame));
    std::printf("  ratio menu / free table    %8.3f\n", median(menuFrame) / median(tableFrame));

    // Idle: the menu after its first frame, nothing pressed or moved; the free table beside it.
    std::printf("Processor use over %.0f s with nothing pressed or moved, %% of one core\n",
                seconds);
    for (const auto& [name, arguments, pixel] : {std::make_tuple("menu", menu, kMenuPixel),
                                                 std::make_tuple("free table", table, kTablePixel)})
    {
        pid_t game = -1;
        if (!timeStart(display, arguments, pixel, game))
        {
            stopGame(game);
            std::fprintf(stderr, "The %s showed no first frame\n", name);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::printf("  %-10s  %8.2f\n", name, coreShare(game, seconds));
        stopGame(game);
    }
    XCloseDisplay(display);
    return 0;
}
