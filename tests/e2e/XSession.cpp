/*
 * Runs a private Xvfb server for a test and acts on its windows as a user and a window manager
 * would, then reads back pixels, icons and the clipboard. The server picks its own display number
 * and reports it through a pipe, and that number names the display to connect to. Protocol errors
 * arrive later than the requests that caused them and land in one variable shared by the whole
 * file, so a checked operation resets it, sends its requests, waits for the server and then reads
 * it. The connection is closed before the server is stopped.
 */
#include "e2e/XSession.hpp"

#include "e2e/ChildProcess.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace
{
// Also bounds connecting to the server and the wait in openOtherWindow().
constexpr std::chrono::seconds kServerStartTimeout{15};
constexpr std::chrono::seconds kServerStopTimeout{3};
constexpr std::chrono::milliseconds kPollInterval{20};
/// Where the server's display-number pipe appears in the server process.
constexpr int kDisplayFd = 3;

/// The code of the last X protocol error, reset by whoever wants to check an operation. A
/// destroyed window or a refused focus must fail a check, not end the test process as Xlib's
/// default handler would.
int lastXError = Success;

// Xlib ignores the returned value. A handler must not send requests on the display, so this one
// just stores the code for the operation that is being checked.
int recordXError(Display*, XErrorEvent* event)
{
    lastXError = event->error_code;
    return 0;
}

// True once the child has been reaped or there is no such child to wait for; false when it still
// runs at the deadline and so still needs reaping. The clock is read after waitpid, so even a zero
// timeout looks once.
bool waitForChild(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        // With WNOHANG a result of 0 means the child is still running. An interrupted call says
        // nothing about the child and is repeated.
        if (result == pid || (result < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void stopServer(pid_t pid)
{
    // kill() takes 0 as the caller's own process group and -1 as every process it may signal, so
    // neither may get past here.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // SIGTERM lets the server remove its socket and lock file. SIGKILL follows only if it has not
    // ended within the timeout.
    if (!waitForChild(pid, kServerStopTimeout))
    {
        ::kill(pid, SIGKILL);
        // A killed child stays a zombie until it is waited for.
        waitForChild(pid, kServerStopTimeout);
    }
}

/// Starts Xvfb and returns its pid; the display number is written to `numberFd` when it is
/// ready for clients. Unless `resetWhenIdle`, the server keeps its state when its last client
/// leaves, as a desktop's server does.
pid_t spawnServer(int numberFd, bool resetWhenIdle, const std::string& screen)
{
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull < 0)
        throw std::runtime_error("cannot open /dev/null");
    SpawnRequest request;
    // With -displayfd the server looks for a free display number itself, so tests running side by
    // side need not agree on one.
    request.arguments = {"Xvfb",      "-displayfd", std::to_string(kDisplayFd),
                         "-screen",   "0",          screen,
                         "-nolisten", "tcp"};
    if (!resetWhenIdle)
        request.arguments.push_back("-noreset");
    request.environment = currentEnvironmentWithout("DISPLAY");
    request.fds = {{devNull, STDOUT_FILENO}, {devNull, STDERR_FILENO}, {numberFd, kDisplayFd}};
    // The /dev/null descriptor is closed whether or not the spawn succeeds; numberFd stays the
    // caller's to close.
    try
    {
        const pid_t pid = spawnChild(request);
        ::close(devNull);
        return pid;
    }
    catch (...)
    {
        ::close(devNull);
        throw;
    }
}

/// Reads the display number that the server writes once it accepts clients; -1 when the server
/// ends or stays silent too long.
int readDisplayNumber(int fd)
{
    // One deadline covers the whole number: each poll gets only the time that is left, so neither
    // interruptions nor partial reads extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + kServerStartTimeout;
    std::string text;
    // A pipe may deliver the number in pieces, such as "10" and then "7\n"; only the newline shows
    // that it is complete.
    while (text.find('\n') == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd polled{fd, POLLIN, 0};
        const int ready = ::poll(&polled, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        char buffer[32];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A count of 0 means that every write end is closed, so the server ended without
        // reporting. This works because startServer() closes its own write end before reading.
        if (count <= 0)
            return -1;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // The conversion stops at the newline: "107\n" gives 107.
    return std::stoi(text);
}

// Gives an empty string when the window has neither property, or is gone by the time it is asked.
std::string windowTitle(Display* display, Window window)
{
    // _NET_WM_NAME (UTF-8) first, then the classic WM_NAME.
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes are read. The call also succeeds when
    // the property is missing or of another type, hence the check of type and format before the
    // bytes are used.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr)
    {
        if (type == utf8 && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    if (!title.empty())
        return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr)
    {
        // Xlib owns the buffer, so the text is copied before it is freed.
        title = name;
        XFree(name);
    }
    return title;
}

// Counts the zero bits below the lowest set bit: 0xff0000 gives 16 and 0x0000ff gives 0. An empty
// mask also gives 0; without that test the loop would not end.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1UL) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

/// Starts a server and waits until it accepts clients; returns its pid and display name.
std::pair<pid_t, std::string> startServer(bool resetWhenIdle,
                                          const std::string& screen = kDefaultScreen)
{
    // Close-on-exec on both ends keeps them out of other programs, where a stray write end would
    // hide the end of the pipe.
    int numberPipe[2];
    if (::pipe2(numberPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    pid_t pid = -1;
    try
    {
        pid = spawnServer(numberPipe[1], resetWhenIdle, screen);
    }
    catch (...)
    {
        ::close(numberPipe[0]);
        ::close(numberPipe[1]);
        throw;
    }
    ::close(numberPipe[1]);
    const int number = readDisplayNumber(numberPipe[0]);
    ::close(numberPipe[0]);
    if (number < 0)
    {
        // No object owns the server yet, so it has to be stopped here before the exception leaves.
        stopServer(pid);
        throw std::runtime_error("Xvfb did not report a display number in time");
    }
    return {pid, ":" + std::to_string(number)};
}
} // namespace

IdleXServer::IdleXServer()
{
    // This server resets itself whenever its last client leaves. No connection is opened here, so
    // the first client to come and go triggers that.
    std::tie(server, name) = startServer(true);
}

IdleXServer::~IdleXServer()
{
    stopServer(server);
}

// A constructor that throws gets no destructor call, so each failure after the server has started
// stops it here.
XSession::XSession(const std::string& screen)
{
    std::tie(server, name) = startServer(false, screen);

    // The handler applies to the whole process and every display in it, not just to this session.
    XSetErrorHandler(recordXError);
    const auto deadline = std::chrono::steady_clock::now() + kServerStartTimeout;
    while ((display = XOpenDisplay(name.c_str())) == nullptr)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            stopServer(server);
            throw std::runtime_error("cannot connect to Xvfb on " + name);
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Keys, pointer moves and buttons are all faked through XTEST, so its absence is reported here
    // rather than at the first input.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay(display);
        stopServer(server);
        throw std::runtime_error("Xvfb on " + name + " has no XTEST extension");
    }
}

XSession::~XSession()
{
    // Closing comes first because Xlib ends the process when it uses a connection whose server has
    // gone.
    if (display != nullptr)
        XCloseDisplay(display);
    stopServer(server);
}

// Sends what Xlib has buffered and waits until the server has handled it, so errors from earlier
// requests have reached recordXError() on return. False keeps queued events, which clipboardText()
// looks through.
void XSession::sync()
{
    XSync(display, False);
}

// Looks at the root's direct children for a viewable window with exactly this title, which
// suffices while no window manager wraps windows in frames. Returns None at the deadline.
WindowId XSession::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const Window root = DefaultRootWindow(display);
    for (;;)
    {
        Window found = None;
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        lastXError = Success;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == None; ++i)
            {
                XWindowAttributes attributes;
                // A window can vanish after the tree was read; its attributes then cannot be
                // fetched and it is passed over. The title comes last because it takes further
                // requests.
                if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable &&
                    windowTitle(display, children[i]) == title)
                    found = children[i];
            }
            if (children != nullptr)
                XFree(children);
        }
        if (found != None)
            return found;
        if (std::chrono::steady_clock::now() >= deadline)
            return None;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Moves the window to the screen's top left corner, above the others, gives it the keyboard and
// puts the pointer at its centre. True only if the server then names it as the focused window.
bool XSession::focus(WindowId window)
{
    lastXError = Success;
    XMoveWindow(display, window, 0, 0);
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    sync();
    XWindowAttributes attributes;
    // This has to be checked before movePointer(), which resets lastXError. Focusing a window that
    // is not viewable, for instance, is an error that shows up here.
    if (lastXError != Success || XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    movePointer(window, attributes.width / 2, attributes.height / 2);
    Window focused = None;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    return lastXError == Success && focused == window;
}

PixelRect XSession::placement(WindowId window)
{
    // The attributes give a position relative to the parent, so the window's own (0, 0) is
    // translated to root coordinates instead. Any failure gives a default PixelRect.
    lastXError = Success;
    XWindowAttributes attributes;
    Window child = None;
    int x = 0;
    int y = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ||
        lastXError != Success)
        return PixelRect{};
    return PixelRect{x, y, attributes.width, attributes.height};
}

PixelRect XSession::screen()
{
    return PixelRect{0, 0, DisplayWidth(display, DefaultScreen(display)),
                     DisplayHeight(display, DefaultScreen(display))};
}

// True means that the server accepted the size, not that the program has drawn at it; a caller
// that needs the new picture must wait for it. A zero width or height is refused.
bool XSession::resize(WindowId window, unsigned int width, unsigned int height)
{
    lastXError = Success;
    XResizeWindow(display, window, width, height);
    sync();
    return lastXError == Success;
}

// The window belongs to this session's connection and goes when that closes. Returns None if it
// cannot be made or does not become viewable in time.
WindowId XSession::openOtherWindow(int x, int y)
{
    lastXError = Success;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 64, 64, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Other application");
    XMapWindow(display, window);
    sync();
    if (lastXError != Success)
        return None;
    // With no window manager the map is immediate, but only a viewable window can take the focus.
    const auto deadline = std::chrono::steady_clock::now() + kServerStartTimeout;
    for (;;)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            return window;
        if (std::chrono::steady_clock::now() >= deadline)
            return None;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Unlike focus(), leaves the window's place, its stacking and the pointer alone. The focus is read
// back, so true means it really moved.
bool XSession::moveFocus(WindowId window)
{
    lastXError = Success;
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    sync();
    Window focused = None;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    return lastXError == Success && focused == window;
}

// The key stays down until releaseKey(). XTEST fakes physical keys, so the keysym only selects a
// key: "A" and "a" share one, and Shift has to be pressed separately.
void XSession::pressKey(unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        throw std::runtime_error("no key code for keysym " + std::to_string(keysym));
    // CurrentTime is 0 and stands here for a delay in milliseconds, so the event happens at once.
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    sync();
}

void XSession::releaseKey(unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        throw std::runtime_error("no key code for keysym " + std::to_string(keysym));
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    sync();
}

// Down and up follow each other without a pause, so the key is not held for any set time.
void XSession::tapKey(unsigned long keysym)
{
    pressKey(keysym);
    releaseKey(keysym);
}

// Takes a point relative to the window, while XTEST wants root coordinates: in a window at (100,
// 50) the point (10, 20) becomes (110, 70). If it cannot be translated, the pointer stays put.
void XSession::movePointer(WindowId window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    lastXError = Success;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                               &child))
        return;
    // Screen -1 means the one the pointer is already on.
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    sync();
}

// Acts wherever the pointer stands, so movePointer() or focus() comes first. By X convention 1 is
// the left button, 2 the middle and 3 the right.
void XSession::pointerButton(unsigned int button, bool press)
{
    XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
    sync();
}

void XSession::clickButton(unsigned int button)
{
    pointerButton(button, true);
    pointerButton(button, false);
}

// Sends the message a window manager sends when its close button is pressed. The program itself
// decides what to do, so true means only that the message went out, not that the window is gone.
bool XSession::requestClose(WindowId window)
{
    XEvent event;
    // Leaves the data fields not set below at zero.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    lastXError = Success;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it has selected.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    sync();
    return sent != 0 && lastXError == Success;
}

Frame XSession::grab(WindowId window)
{
    lastXError = Success;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || lastXError != Success)
        return Frame();
    // The server refuses this for a window that is not viewable or reaches beyond the screen; the
    // handler records the error and the result is null. Having focus() put the window at the
    // corner helps it fit.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(attributes.width),
                              static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return Frame();

    const int redShift = shiftOf(image->red_mask);
    const int greenShift = shiftOf(image->green_mask);
    const int blueShift = shiftOf(image->blue_mask);
    // Stretches a channel of any depth to 0..255. With mask 0xf800 and shift 11 the maximum is 31,
    // so 31 gives 255 and 16 gives 16 * 255 / 31 = 131. An empty mask gives 0 instead of a
    // division by zero.
    const auto channel = [](unsigned long pixel, unsigned long mask, int shift)
    {
        const unsigned long maximum = mask >> shift;
        const unsigned long value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>(maximum == 0 ? 0 : value * 255 / maximum);
    };
    std::vector<Rgb> pixels(static_cast<std::size_t>(image->width * image->height));
    for (int y = 0; y < image->height; ++y)
    {
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Pixels are stored row by row from the top, so at width 1200 the pixel (5, 2) is
            // number 2405.
            pixels[static_cast<std::size_t>(y * image->width + x)] =
                Rgb{channel(pixel, image->red_mask, redShift),
                    channel(pixel, image->green_mask, greenShift),
                    channel(pixel, image->blue_mask, blueShift)};
        }
    }
    Frame frame(image->width, image->height, std::move(pixels));
    // The frame takes its size from the image, so the image is released only afterwards.
    XDestroyImage(image);
    return frame;
}

// Returns the raw property, a width and a height followed by that many pixels, or nothing when the
// window has no icon.
std::vector<unsigned long> XSession::windowIcon(WindowId window)
{
    // Enough for the largest icon a window manager asks for (256 x 256) with room to spare.
    constexpr long kLongestIcon = 2 + 512 * 512;
    const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> icon;
    lastXError = Success;
    if (XGetWindowProperty(display, window, netWmIcon, 0, kLongestIcon, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        // Xlib hands 32-bit properties over as an array of longs, sign-extended to 64 bits.
        if (type == XA_CARDINAL && format == 32)
        {
            // An opaque pixel 0xff102030 arrives as 0xffffffffff102030 where longs have 64 bits;
            // keeping the low 32 bits restores it for comparison.
            const auto* values = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                icon.push_back(static_cast<unsigned long>(values[i]) & 0xffffffffUL);
        }
        XFree(data);
    }
    return icon;
}

// Keeps asking until some text comes and returns an empty string at the timeout, so an empty
// clipboard looks the same as one without an owner.
std::string XSession::clipboardText(std::chrono::milliseconds timeout)
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom pasted = XInternAtom(display, "VELMORA_TEST_PASTED", False);
    // The owner writes the text into a property of the asking window, then says so. While no
    // client owns the clipboard yet, the server says so at once: ask again until the timeout.
    const Window requestor =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Holds back a new request until the last one is answered, so at most one answer is on its
    // way.
    bool asked = false;
    while (text.empty() && std::chrono::steady_clock::now() < deadline)
    {
        if (!asked)
        {
            XConvertSelection(display, clipboard, utf8, pasted, requestor, CurrentTime);
            XFlush(display);
            asked = true;
        }
        XEvent event;
        // Does not block, so the deadline holds even if the owner stays silent, and leaves other
        // events in the queue.
        if (!XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        asked = false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // A property of None means a refusal or no owner. True deletes the property once it is
        // read in full, so old text cannot pass for the next answer.
        if (event.xselection.property != None &&
            XGetWindowProperty(display, requestor, pasted, 0, 4096, True, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr)
        {
            if (format == 8)
                text.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        // A refusal comes back at once, so without this pause the loop would flood the server with
        // requests.
        if (text.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XDestroyWindow(display, requestor);
    return text;
}
