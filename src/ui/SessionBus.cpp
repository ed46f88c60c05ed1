/*
 * Judges from environment variables and file lookups alone whether a session bus could be found or
 * started, without connecting or running anything. A given address and an existing socket are
 * looked for first, so PATH is walked only when both are absent and the installed launcher cannot
 * be run. Every lookup goes through the callbacks in Surroundings, which ProcessSurroundings binds
 * to the real process.
 */
#include "ui/SessionBus.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pigmavel {

namespace {
constexpr std::string_view kLauncher = "dbus-launch";
// Where libdbus runs the launcher from before it searches PATH (Debian's DBUS_BINDIR).
constexpr std::string_view kInstalledLauncher = "/usr/bin/dbus-launch";
// execvp's search path when PATH is not set.
constexpr std::string_view kDefaultPath = "/bin:/usr/bin";

bool LauncherOnPath(const Surroundings& around) {
    const char* set = around.variable("PATH");
    const std::string_view path = set != nullptr ? std::string_view(set) : kDefaultPath;
    std::size_t start = 0;
    for (;;) {
        // With no colon left, find returns npos and min turns it into path.size(), which ends the
        // loop below. "/bin:" therefore gives "/bin" and then an empty entry.
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string_view directory = path.substr(start, end - start);
        std::string candidate(directory.empty() ? std::string_view(".") : directory);
        candidate += '/';
        candidate += kLauncher;
        if (around.runnable(candidate)) {
            return true;
        }
        if (end == path.size()) {
            return false;
        }
        start = end + 1;
    }
}
} // namespace

bool SessionBusUnreachable(const Surroundings& around) {
    if (around.variable("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        return false;
    }
    if (const char* runtime = around.variable("XDG_RUNTIME_DIR");
        runtime != nullptr && around.exists(std::string(runtime) + "/bus")) {
        return false;
    }
    return !around.runnable(std::string(kInstalledLauncher)) && !LauncherOnPath(around);
}

Surroundings ProcessSurroundings() {
    return {
        [](const char* name) -> const char* { return std::getenv(name); },
        [](const std::string& path) {
            // lstat does not follow links, so a dangling symlink still counts as present.
            struct stat status {};
            return lstat(path.c_str(), &status) == 0;
        },
        [](const std::string& path) { return access(path.c_str(), X_OK) == 0; },
    };
}

} // namespace pigmavel
