#include "platform/session_bus.h"

#include <QFileInfo>

namespace {

constexpr char ADDRESS_VARIABLE[] = "DBUS_SESSION_BUS_ADDRESS";
// libdbus takes it from its build, not from PATH.
constexpr char LAUNCHER[] = "/usr/bin/dbus-launch";
// No transport is called "disabled": connecting fails with an error, and nothing is started.
constexpr char NO_BUS_ADDRESS[] = "disabled:";

}  // namespace

bool session_bus_within_reach(const SessionBusCandidates& candidates)
{
    if (!candidates.address.isEmpty())
        return true;
    if (!candidates.runtime_dir.isEmpty() && QFileInfo::exists(candidates.runtime_dir + QStringLiteral("/bus")))
        return true;
    return QFileInfo(candidates.launcher).isExecutable();
}

void rule_out_unreachable_session_bus()
{
#ifdef Q_OS_LINUX
    const SessionBusCandidates candidates{qgetenv(ADDRESS_VARIABLE), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                          QString::fromLatin1(LAUNCHER)};
    if (!session_bus_within_reach(candidates))
        qputenv(ADDRESS_VARIABLE, NO_BUS_ADDRESS);
#endif
}
