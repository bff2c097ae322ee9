/*
 * Turns the event stream of one xcb connection into two blocking waits, one for a window being
 * mapped and one for a ping's answer. The constructor selects the root window's events first, so
 * whatever happens afterwards queues up until a wait reads it. Both waits draw from that queue
 * through next_event and drop what they don't want, so a map that arrives during a ping is not
 * seen by a later wait_for_mapped_window.
 */
#include "x_ping_probe.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// xcb allocates replies, errors and events with malloc, so they have to be released with free()
// and not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

std::unique_ptr<XPingProbe> XPingProbe::connect(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that object too must be given back
    // with xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XPingProbe>(new XPingProbe(connection));
}

XPingProbe::XPingProbe(xcb_connection_t* connection) : connection_(connection)
{
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    wm_protocols_ = intern("WM_PROTOCOLS");
    net_wm_ping_ = intern("_NET_WM_PING");
    net_wm_pid_ = intern("_NET_WM_PID");
    // Maps of top-level windows arrive as the root's substructure events; Qt sends a ping's answer
    // to the root for its structure and substructure-redirect listeners, so the first is enough.
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    if (error)
        throw std::runtime_error("cannot watch the root window");
}

XPingProbe::~XPingProbe() { xcb_disconnect(connection_); }

xcb_atom_t XPingProbe::intern(const char* name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    if (!reply)
        throw std::runtime_error(std::string("cannot intern the atom ") + name);
    return reply->atom;
}

bool XPingProbe::belongs_to(xcb_window_t window, qint64 pid)
{
    // Asks for one 32-bit value. The length is in bytes, so 4 means it is there; a window without
    // the property gives 0 and belongs to no process.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return false;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get())) == quint32(pid);
}

bool XPingProbe::takes_pings(xcb_window_t window)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, wm_protocols_, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!reply)
        return false;
    const auto* protocols = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    // A window without the property yields a count of 0, an empty range in which nothing is found.
    return std::find(protocols, protocols + count, net_wm_ping_) != protocols + count;
}

xcb_generic_event_t* XPingProbe::next_event(Clock::time_point deadline)
{
    for (;;) {
        // The queue comes before the clock and the socket: xcb may already have read events that
        // poll() would no longer report, and a deadline in the past still yields those.
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            return event;
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("the connection to the X server broke");
        // Rounded up, so that 0.4 ms left waits 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return nullptr;
        // The result of poll() is not needed: data, a timeout and a signal all lead back to the
        // top, which checks everything again.
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&descriptor, 1, int(left.count()));
    }
}

std::optional<xcb_window_t> XPingProbe::wait_for_mapped_window(qint64 pid, Clock::time_point deadline)
{
    while (XcbReply<xcb_generic_event_t> event{next_event(deadline)}) {
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        // Menus and tool tips bypass the window manager and are never pinged.
        if (!map->override_redirect && belongs_to(map->window, pid) && takes_pings(map->window))
            return map->window;
    }
    return std::nullopt;
}

std::optional<XPingProbe::Clock::time_point> XPingProbe::ping(xcb_window_t window, Clock::time_point deadline)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wm_protocols_;
    message.data.data32[0] = net_wm_ping_;
    message.data.data32[1] = ++last_ping_;  // the timestamp field, which the answer carries back
    message.data.data32[2] = window;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // Requests sit in xcb's buffer until flushed; without this the wait below could run out with
    // the ping still unsent.
    xcb_flush(connection_);
    while (XcbReply<xcb_generic_event_t> event{next_event(deadline)}) {
        // The top bit marks events sent by another client, as an answer is: 161 masked with 0x7f
        // gives 33, XCB_CLIENT_MESSAGE.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        // If ping 3 timed out and ping 4 is waiting, an answer carrying 3 fails the last test and
        // the loop reads on.
        if (answer->window == root_ && answer->type == wm_protocols_ && answer->data.data32[0] == net_wm_ping_
            && answer->data.data32[1] == last_ping_)
            return Clock::now();
    }
    return std::nullopt;
}
