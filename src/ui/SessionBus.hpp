#pragma once

#include <functional>
#include <string>

namespace pigmavel {

// What the check below reads of the process's surroundings, so that a test can make them up.
struct Surroundings {
    // An environment variable's value, or nullptr when it is not set.
    std::function<const char*(const char*)> variable;
    // Whether anything at all is at the path (lstat succeeds).
    std::function<bool(const std::string&)> exists;
    // Whether the file at the path can be run (access with X_OK).
    std::function<bool(const std::string&)> runnable;
};

// Whether libdbus, asked for the session bus, can only fail: DBUS_SESSION_BUS_ADDRESS is not
// set, nothing is at $XDG_RUNTIME_DIR/bus, and there is no dbus-launch to start a bus with,
// neither /usr/bin/dbus-launch nor one on PATH (unset, PATH is /bin:/usr/bin; an empty entry is
// the current directory, as for execvp). Otherwise, or in any doubt (the variable set but empty,
// something at the socket's place that may not be a socket), false: libdbus decides.
bool SessionBusUnreachable(const Surroundings& around);

// The process's own surroundings: getenv, lstat and access.
Surroundings ProcessSurroundings();

} // namespace pigmavel
