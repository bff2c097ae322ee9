// Asks an X server whether a program's window answers, as a window manager does: a _NET_WM_PING
// client message sent to the window comes back to the root window once the program's GUI thread
// has handled it. Needs no window manager: the probe listens on the root window itself.
#pragma once

#include <xcb/xcb.h>

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class XPingProbe {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to `display` (":61") and starts watching the root window's children; nullptr when
    // no server answers there.
    static std::unique_ptr<XPingProbe> connect(const QString& display);
    ~XPingProbe();
    XPingProbe(const XPingProbe&) = delete;
    XPingProbe& operator=(const XPingProbe&) = delete;

    // The first top-level window that process `pid` maps and that takes pings, waiting until
    // `deadline`; nullopt when none was mapped by then.
    std::optional<xcb_window_t> wait_for_mapped_window(qint64 pid, Clock::time_point deadline);

    // Pings `window` and returns when its answer arrived; nullopt when none came by `deadline`,
    // in which case the ping stays unanswered and a later answer to it is ignored.
    std::optional<Clock::time_point> ping(xcb_window_t window, Clock::time_point deadline);

private:
    explicit XPingProbe(xcb_connection_t* connection);
    xcb_atom_t intern(const char* name);
    bool belongs_to(xcb_window_t window, qint64 pid);
    bool takes_pings(xcb_window_t window);
    // The next event, waiting until `deadline`; nullptr when none came (free() what it returns).
    xcb_generic_event_t* next_event(Clock::time_point deadline);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t wm_protocols_ = XCB_NONE;
    xcb_atom_t net_wm_ping_ = XCB_NONE;
    xcb_atom_t net_wm_pid_ = XCB_NONE;
    quint32 last_ping_ = 0;  // each ping carries its own number, so a late answer is told apart
};
