/*
 * Checks SessionBusUnreachable() against made-up machines instead of the real one. The small
 * builder functions vary the machine that Bare() describes, World::View() turns the result into
 * the callbacks the function queries, and the answer is true when no address, bus socket or
 * runnable launcher turns up. One test goes through the answers in a table; the other two read the
 * log of paths each World keeps, to pin the order of the search and where it stops.
 */
#include "ui/SessionBus.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pigmavel {
namespace {

// Made-up surroundings: environment variables, paths where something is, and runnable files.
struct World {
    std::map<std::string, std::string> variables;
    std::set<std::string> present;
    std::set<std::string> runnable;
    // Mutable because View() is const and its callbacks still write here. The log is not cleared,
    // so a World whose log is compared is queried just once.
    mutable std::vector<std::string> asked; // every path looked at, in order

    // The callbacks hold `this`, so the World must outlive the Surroundings made from it.
    Surroundings View() const {
        return {
            [this](const char* name) -> const char* {
                const auto found = variables.find(name);
                // A variable set to an empty string gives a pointer to "", an unset one gives
                // null. The table needs the difference: an empty address counts as given, a
                // missing one does not.
                return found != variables.end() ? found->second.c_str() : nullptr;
            },
            [this](const std::string& path) {
                asked.push_back(path);
                return present.count(path) != 0 || runnable.count(path) != 0;
            },
            [this](const std::string& path) {
                asked.push_back(path);
                return runnable.count(path) != 0;
            },
        };
    }
};

struct Case {
    const char* name;
    World world;
    bool unreachable;
};

// A desktop session without DBUS_SESSION_BUS_ADDRESS, a bus socket in the runtime directory
// and no launcher: the usual X server in a test or a container.
World Bare() {
    World world;
    world.variables = {{"XDG_RUNTIME_DIR", "/run/user/1000"},
                       {"PATH", "/usr/local/bin:/usr/bin:/bin"}};
    return world;
}

// Takes the World by value, so calls can nest and each row of the table changes its own copy.
World With(World world, const std::string& name, const std::string& value) {
    world.variables[name] = value;
    return world;
}

World Without(World world, const std::string& name) {
    world.variables.erase(name);
    return world;
}

World Present(World world, const std::string& path) {
    world.present.insert(path);
    return world;
}

World Runnable(World world, const std::string& path) {
    world.runnable.insert(path);
    return world;
}

TEST(SessionBus, WhenLibdbusCanOnlyFail) {
    // An unset PATH searches /bin but not /usr/local/bin, while a PATH set to an empty string
    // means the current directory, so the two must not be treated alike.
    const std::vector<Case> cases = {
        {"nothing to find or start a bus with", Bare(), true},
        {"an address is given", With(Bare(), "DBUS_SESSION_BUS_ADDRESS", "unix:path=/x"), false},
        {"an empty address is libdbus's to judge", With(Bare(), "DBUS_SESSION_BUS_ADDRESS", ""),
         false},
        {"a bus in the runtime directory", Present(Bare(), "/run/user/1000/bus"), false},
        {"a bus outside the runtime directory", Present(Bare(), "/run/user/1001/bus"), true},
        {"no runtime directory", Without(Bare(), "XDG_RUNTIME_DIR"), true},
        {"the installed launcher", Runnable(Bare(), "/usr/bin/dbus-launch"), false},
        {"a launcher on PATH", Runnable(Bare(), "/usr/local/bin/dbus-launch"), false},
        {"a launcher in a directory not on PATH", Runnable(Bare(), "/opt/dbus/bin/dbus-launch"),
         true},
        {"a launcher that cannot be run", Present(Bare(), "/usr/bin/dbus-launch"), true},
        {"PATH unset searches /bin", Runnable(Without(Bare(), "PATH"), "/bin/dbus-launch"), false},
        {"PATH unset does not search /usr/local/bin",
         Runnable(Without(Bare(), "PATH"), "/usr/local/bin/dbus-launch"), true},
        {"an empty PATH entry is the current directory",
         Runnable(With(Bare(), "PATH", "/usr/bin::/bin"), "./dbus-launch"), false},
        {"a trailing colon is the current directory",
         Runnable(With(Bare(), "PATH", "/usr/bin:"), "./dbus-launch"), false},
        {"an empty PATH is the current directory",
         Runnable(With(Bare(), "PATH", ""), "./dbus-launch"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SessionBusUnreachable(c.world.View()), c.unreachable);
    }
}

TEST(SessionBus, LooksNoFurtherThanTheFirstSignOfABus) {
    const World world = With(Bare(), "DBUS_SESSION_BUS_ADDRESS", "unix:path=/x");
    EXPECT_FALSE(SessionBusUnreachable(world.View()));
    // The empty log shows that the address was judged before any path was looked at.
    EXPECT_TRUE(world.asked.empty());

    const World bus = Present(Bare(), "/run/user/1000/bus");
    EXPECT_FALSE(SessionBusUnreachable(bus.View()));
    EXPECT_EQ(bus.asked, std::vector<std::string>{"/run/user/1000/bus"});
}

TEST(SessionBus, SearchesPathInOrder) {
    const World world = Bare();
    EXPECT_TRUE(SessionBusUnreachable(world.View()));
    // /usr/bin/dbus-launch comes twice: first as the fixed installed place, then as the second
    // entry of Bare()'s PATH.
    const std::vector<std::string> expected = {"/run/user/1000/bus", "/usr/bin/dbus-launch",
                                               "/usr/local/bin/dbus-launch", "/usr/bin/dbus-launch",
                                               "/bin/dbus-launch"};
    EXPECT_EQ(world.asked, expected);
}

} // namespace
} // namespace pigmavel
