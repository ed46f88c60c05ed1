#include "rtl/qt/TApplication.hpp"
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

    pigmavel::TApplication application(argc, argv);
    application.CreateForm(pigmavel::Form1);
    return application.Run();
}
