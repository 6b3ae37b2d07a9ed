// window-start-times: starts a program on the X display and tells how long it took until its
// window of the given title was shown (mapped) and until that window first held more than its
// background. It sleeps in poll() on X events (the root window's map notices, then the window's
// damage reports) and on the program's end, so that it takes no processor time from the program
// while it waits.
//   window-start-times TITLE LIMIT_MS PROGRAM [ARGUMENT]...
// Prints "PID SHOWN_MS PAINTED_MS", milliseconds since the program was started, then waits for
// the program to end, so that whoever started this tool can end the program and wait for both.
// Exits 1, ending the program, when it ends early or its window is not shown and painted within
// LIMIT_MS.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

using Clock = std::chrono::steady_clock;

pid_t program = 0;

[[noreturn]] void Fail(const char* message) {
  std::fprintf(stderr, "window-start-times: %s\n", message);
  if (program > 0)
    kill(program, SIGTERM);
  std::exit(1);
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto reply = Own(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool HasTitle(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
              const std::string& title) {
  const auto reply = Own(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
      nullptr));
  if (!reply || reply->format != 8)
    return false;
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(bytes, xcb_get_property_value_length(reply.get())) == title;
}

// A window that shows only its background holds one or two colours; a painted one holds many.
bool ShowsMoreThanItsBackground(xcb_connection_t* connection, xcb_window_t window) {
  const auto geometry =
      Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry)
    return false;
  const auto image =
      Own(xcb_get_image_reply(connection,
                              xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                            geometry->width, geometry->height, ~0u),
                              nullptr));
  if (!image)
    return false;
  // Depth 24 and 32 keep a pixel in 32 bits, as Xvfb's screens do.
  const std::size_t pixels = std::size_t{geometry->width} * geometry->height;
  if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != pixels * 4)
    Fail("the window's pixels are not 32 bits each");
  const std::uint8_t* data = xcb_get_image_data(image.get());
  std::unordered_set<std::uint32_t> colours;
  for (std::size_t i = 0; i < pixels; i += 3) {
    std::uint32_t pixel;
    std::memcpy(&pixel, data + 4 * i, 4);
    colours.insert(pixel & 0xFFFFFF);
    if (colours.size() > 8)
      return true;
  }
  return false;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: window-start-times TITLE LIMIT_MS PROGRAM [ARGUMENT]...\n");
    return 2;
  }
  const std::string title = argv[1];
  const auto limit = std::chrono::milliseconds(std::atoll(argv[2]));

  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection))
    Fail("cannot open the display");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
  if (!damage || !damage->present)
    Fail("the display has no DAMAGE extension");
  std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                           nullptr));
  const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
  // Top-level windows are the root's children: their mapping is reported to the root's
  // substructure listeners. The round trip after the request makes sure that the server has taken
  // it before the program starts.
  const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

  const Clock::time_point start = Clock::now();
  program = fork();
  if (program < 0)
    Fail("cannot start the program");
  if (program == 0) {
    close(xcb_get_file_descriptor(connection));
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  const int programEnd = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
  if (programEnd < 0)
    Fail("cannot watch the program");

  // The next X event, waiting for it without a time-out of its own; null at the limit.
  const auto nextEvent = [&]() -> xcb_generic_event_t* {
    for (;;) {
      if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        return event;
      if (xcb_connection_has_error(connection))
        Fail("lost the display");
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(start + limit - Clock::now());
      if (left.count() <= 0)
        return nullptr;
      pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {programEnd, POLLIN, 0}};
      if (poll(fds, 2, static_cast<int>(left.count())) > 0 && (fds[1].revents & POLLIN) != 0)
        Fail("the program ended before its window was painted");
    }
  };

  xcb_window_t window = XCB_NONE;
  double shown = 0;
  while (window == XCB_NONE) {
    const auto event = Own(nextEvent());
    if (!event)
      Fail("no window of that title was shown in time");
    if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
      continue;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
    if (HasTitle(connection, map->window, netWmName, title) ||
        HasTitle(connection, map->window, XCB_ATOM_WM_NAME, title)) {
      shown = MillisecondsSince(start);
      window = map->window;
    }
  }

  // Damage is reported once the window's damage grows from nothing; the check then clears it, so
  // that the next drawing reports again. Drawing before the damage object existed shows in the
  // first check.
  const xcb_damage_damage_t damageId = xcb_generate_id(connection);
  xcb_damage_create(connection, damageId, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  double painted = MillisecondsSince(start);
  while (!ShowsMoreThanItsBackground(connection, window)) {
    for (;;) {
      const auto event = Own(nextEvent());
      if (!event)
        Fail("the window was not painted in time");
      if ((event->response_type & 0x7F) == damage->first_event + XCB_DAMAGE_NOTIFY)
        break;
    }
    painted = MillisecondsSince(start);
    xcb_damage_subtract(connection, damageId, XCB_NONE, XCB_NONE);
  }
  xcb_damage_destroy(connection, damageId);
  xcb_disconnect(connection);
  std::printf("%d %.1f %.1f\n", static_cast<int>(program), shown, painted);
  std::fflush(stdout);
  int status = 0;
  waitpid(program, &status, 0);
  return 0;
}
