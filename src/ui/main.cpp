#include "rtl/qt/TApplication.hpp"
#include "ui/SessionBus.hpp"
#include "ui/TForm1.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!platformChosen && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fputs("pigmavel: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\n",
                   stderr);
        return 1;
    }
    // The form scales itself to the screen's dpi; Qt scaling it again would double the size.
    if (std::getenv("QT_ENABLE_HIGHDPI_SCALING") == nullptr &&
        std::getenv("QT_SCALE_FACTOR") == nullptr) {
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
    }

    // Under X11 Qt hands every repaint to the server through shared memory and, before drawing
    // over the part it last handed over, waits for the server to be done with it: a round trip
    // inside each button press and release. For a window this small, sending the changed pixels
    // over the connection is quicker, from the first frame on.
    setenv("QT_XCB_NO_MITSHM", "1", 0);

    // Making the form, Qt's accessibility bridge asks for the session bus and waits for the
    // answer. With no bus to find, libdbus forks and tries to run dbus-launch to start one, even
    // where there is none: about 1.5 ms before the first frame for a certain failure. Told that
    // there is no bus, it fails at once. Screen readers need the bus, so they lose nothing; where
    // a bus or a launcher is found, nothing changes. The program starts no other program, so the
    // setting goes no further.
    if (pigmavel::SessionBusUnreachable(pigmavel::ProcessSurroundings())) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }

    pigmavel::TApplication application(argc, argv);
    application.CreateForm(pigmavel::Form1);
    return application.Run();
}
