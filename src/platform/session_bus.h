// Whether the D-Bus session bus can be reached at all. Qt asks for it while the first window is
// built (accessibility, the global menu); with no bus announced, libdbus falls back to starting
// one through dbus-launch, and to do that it forks the whole process, even where dbus-launch is
// not installed: in a large process that fork and the copy-on-write faults after it cost more than
// the rest of the window's start.
#pragma once

#include <QByteArray>
#include <QString>

// What libdbus looks for, in its order: a bus address in the environment, the bus socket in the
// user's runtime folder, and the launcher it would start one with.
struct SessionBusCandidates {
    QByteArray address;
    QString runtime_dir;
    QString launcher;
};

// True when one of the candidates is there, so that asking for the session bus may succeed.
bool session_bus_within_reach(const SessionBusCandidates& candidates);

// Before the application object is made: when no session bus can be reached on this system, names
// an address no transport takes, so libdbus fails at once instead of forking to try. Child
// processes inherit it, and they could not reach a bus either. Does nothing outside Linux.
void rule_out_unreachable_session_bus();
