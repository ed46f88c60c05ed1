// A small X client for the end-to-end test and the start-up benchmark, doing what xdotool
// cannot: wait for a screen pixel to take a colour, time it, and close a window politely.
//
//   xprobe pixel X Y                      prints the root window's pixel as RRGGBB
//   xprobe wait X Y RRGGBB MS             waits up to MS ms for that colour; exit 1 on timeout
//   xprobe launch X Y RRGGBB MS CMD...    starts CMD and prints the microseconds until (X, Y)
//                                         has that colour, then CMD's pid; then waits for CMD
//                                         to end and prints its exit status and its peak
//                                         resident memory in kB
//   xprobe click WINDOW CX CY SX SY RRGGBB MS
//                                         presses and releases the left button at client point
//                                         (CX, CY) of WINDOW and prints the microseconds until
//                                         the screen pixel (SX, SY) has that colour
//   xprobe close WINDOW                   sends WM_DELETE_WINDOW, as a window manager's close
// A colour written !RRGGBB means any colour but that one.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

unsigned long RootPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, XDefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return ~0UL;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFUL;
    XDestroyImage(image);
    return pixel;
}

// A colour to wait for: RRGGBB, or !RRGGBB for any colour but that one.
struct Wanted {
    unsigned long color;
    bool other;
    bool Met(unsigned long pixel) const { return (pixel == color) != other; }
};

bool WaitFor(Display* display, int x, int y, Wanted wanted, long ms, Clock::time_point start) {
    while (!wanted.Met(RootPixel(display, x, y))) {
        if (Clock::now() - start > std::chrono::milliseconds(ms)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

long Micros(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

int Arg(char** argv, int i) { return std::atoi(argv[i]); }
Wanted Color(const char* text) {
    const bool other = text[0] == '!';
    return {std::strtoul(text + (other ? 1 : 0), nullptr, 16), other};
}

void SendButton(Display* display, Window window, int x, int y, bool press) {
    XEvent event{};
    XButtonEvent& button = event.xbutton;
    button.type = press ? ButtonPress : ButtonRelease;
    button.display = display;
    button.window = window;
    button.root = XDefaultRootWindow(display);
    button.subwindow = None;
    button.time = CurrentTime;
    button.x = x;
    button.y = y;
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    XTranslateCoordinates(display, window, button.root, x, y, &rootX, &rootY, &child);
    button.x_root = rootX;
    button.y_root = rootY;
    button.state = press ? 0 : Button1Mask;
    button.button = Button1;
    button.same_screen = True;
    XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
    XFlush(display);
}

int Usage() {
    std::fputs("usage: xprobe pixel X Y | wait X Y RRGGBB MS | launch X Y RRGGBB MS CMD... |"
               " click WINDOW CX CY SX SY RRGGBB MS | close WINDOW\n",
               stderr);
    return 2;
}

int Run(Display* display, int argc, char** argv) {
    const std::string command = argv[1];
    if (command == "pixel" && argc == 4) {
        std::printf("%06lx\n", RootPixel(display, Arg(argv, 2), Arg(argv, 3)));
        return 0;
    }
    if (command == "wait" && argc == 6) {
        return WaitFor(display, Arg(argv, 2), Arg(argv, 3), Color(argv[4]), Arg(argv, 5),
                       Clock::now())
                   ? 0
                   : 1;
    }
    if (command == "launch" && argc >= 7) {
        const Clock::time_point start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[6], argv + 6);
            _exit(127);
        }
        const bool painted =
            WaitFor(display, Arg(argv, 2), Arg(argv, 3), Color(argv[4]), Arg(argv, 5), start);
        if (painted) {
            std::printf("%ld\n%d\n", Micros(start), child);
        } else {
            std::printf("timeout\n%d\n", child);
            kill(child, SIGTERM);
        }
        std::fflush(stdout);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        std::printf("%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                    usage.ru_maxrss);
        return painted ? 0 : 1;
    }
    if (command == "click" && argc == 9) {
        const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
        const Clock::time_point start = Clock::now();
        SendButton(display, window, Arg(argv, 3), Arg(argv, 4), true);
        SendButton(display, window, Arg(argv, 3), Arg(argv, 4), false);
        if (!WaitFor(display, Arg(argv, 5), Arg(argv, 6), Color(argv[7]), Arg(argv, 8), start)) {
            std::puts("timeout");
            return 1;
        }
        std::printf("%ld\n", Micros(start));
        return 0;
    }
    if (command == "close" && argc == 3) {
        const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        return 0;
    }
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("xprobe: cannot open the display\n", stderr);
        return 2;
    }
    const int status = Run(display, argc, argv);
    XCloseDisplay(display);
    return status;
}
