#include "platform/widgets/x_clipboard.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// How long the owner may take to answer a request or to send the next piece, as Qt waits.
constexpr auto kAnswerTime = std::chrono::seconds(5);
// How long the rest of an unwanted transfer is taken and let go.
constexpr auto kDrainTime = std::chrono::seconds(10);
// The most one property read asks for, in 32-bit units: 1 MiB.
constexpr std::uint32_t kReadUnits = 1u << 18;

struct Free {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// A connection of the reader's own, so that no event it waits for is taken by Qt's, and a window
// of its own, never shown, that receives the text in a property.
class Requestor {
public:
  Requestor() : X(xcb_connect(nullptr, nullptr)) {
    if (!Usable()) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X)).data;
    Window = xcb_generate_id(X);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(X, XCB_COPY_FROM_PARENT, Window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  }
  ~Requestor() {
    if (Usable()) xcb_destroy_window(X, Window);
    xcb_disconnect(X);
  }
  Requestor(const Requestor&) = delete;
  Requestor& operator=(const Requestor&) = delete;

  bool Usable() const { return X && xcb_connection_has_error(X) == 0; }
  xcb_connection_t* Get() const { return X; }
  xcb_window_t Id() const { return Window; }

  xcb_atom_t Atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        X, xcb_intern_atom(X, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The selection's answer to this window's request, or nothing once the owner took too long.
  Reply<xcb_selection_notify_event_t> WaitForAnswer() {
    return Reply<xcb_selection_notify_event_t>(reinterpret_cast<xcb_selection_notify_event_t*>(
        Wait([this](xcb_generic_event_t* event) {
          return (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
                 reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == Window;
        }).release()));
  }

  // The next piece of an incremental transfer written to `property`.
  bool WaitForPiece(xcb_atom_t property) {
    return Wait([this, property](xcb_generic_event_t* event) {
             const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
             return (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                    change->window == Window && change->atom == property &&
                    change->state == XCB_PROPERTY_NEW_VALUE;
           }) != nullptr;
  }

  Reply<xcb_get_property_reply_t> Property(xcb_atom_t property, std::uint32_t offset,
                                           std::uint32_t units, bool remove) {
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        X, xcb_get_property(X, remove, Window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, units),
        nullptr));
  }

private:
  template <typename Match> Reply<xcb_generic_event_t> Wait(Match matches) {
    xcb_flush(X);
    const auto until = std::chrono::steady_clock::now() + kAnswerTime;
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(X)) {
        Reply<xcb_generic_event_t> held(event);
        if (matches(event)) return held;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (xcb_connection_has_error(X) || left.count() <= 0) return nullptr;
      pollfd watched{xcb_get_file_descriptor(X), POLLIN, 0};
      ::poll(&watched, 1, static_cast<int>(left.count()) + 1);
    }
  }

  xcb_connection_t* X;
  xcb_window_t Window = 0;
};

// Hands on the whole of the property as it stands, a read at a time; false when the taker stops
// or a read fails. `total` counts what the text has had so far.
XClipboardResult TakeProperty(Requestor& requestor, xcb_atom_t property, std::uint64_t limit,
                              std::uint64_t& total, bool& empty,
                              const std::function<bool(std::string_view piece)>& take) {
  empty = true;
  for (std::uint32_t offset = 0;;) {
    Reply<xcb_get_property_reply_t> part = requestor.Property(property, offset, kReadUnits, false);
    if (!part) return XClipboardResult::Unavailable;
    const auto size = static_cast<std::size_t>(xcb_get_property_value_length(part.get()));
    if (size > 0) {
      empty = false;
      total += size;
      if (total > limit) return XClipboardResult::TooLarge;
      if (!take({static_cast<const char*>(xcb_get_property_value(part.get())), size}))
        return XClipboardResult::Stopped;
    }
    if (part->bytes_after == 0 || size == 0) break;
    offset += static_cast<std::uint32_t>(size / 4);
  }
  xcb_delete_property(requestor.Get(), requestor.Id(), property);
  return XClipboardResult::Whole;
}

// Takes the rest of an incremental transfer that is not wanted and lets it go, for a while at
// most: an owner that sends one transfer at a time (xclip) would wait for its end for ever and
// answer no other program meanwhile.
void Drain(Requestor& requestor, xcb_atom_t property) {
  const auto until = std::chrono::steady_clock::now() + kDrainTime;
  for (;;) {
    xcb_delete_property(requestor.Get(), requestor.Id(), property);
    if (std::chrono::steady_clock::now() > until || !requestor.WaitForPiece(property)) return;
    Reply<xcb_get_property_reply_t> part = requestor.Property(property, 0, 0, false);
    if (!part || (xcb_get_property_value_length(part.get()) == 0 && part->bytes_after == 0)) {
      xcb_delete_property(requestor.Get(), requestor.Id(), property);
      xcb_flush(requestor.Get());
      return;
    }
  }
}

} // namespace

XClipboardResult ReadXClipboardText(std::uint64_t limit,
                                    const std::function<void(std::uint64_t size)>& sizeHint,
                                    const std::function<bool(std::string_view piece)>& take) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return XClipboardResult::Unavailable;
  Requestor requestor;
  if (!requestor.Usable()) return XClipboardResult::Unavailable;
  xcb_connection_t* x = requestor.Get();
  const xcb_atom_t clipboard = requestor.Atom("CLIPBOARD");
  const xcb_atom_t incremental = requestor.Atom("INCR");
  const xcb_atom_t property = requestor.Atom("KESTRAVO_PASTED_TEXT");
  Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, clipboard), nullptr));
  if (!owner || owner->owner == XCB_NONE) return XClipboardResult::Unavailable;
  bool answered = false;
  for (const xcb_atom_t target : {requestor.Atom("UTF8_STRING"), xcb_atom_t{XCB_ATOM_STRING}}) {
    xcb_convert_selection(x, requestor.Id(), clipboard, target, property, XCB_CURRENT_TIME);
    Reply<xcb_selection_notify_event_t> answer = requestor.WaitForAnswer();
    if (!answer) return XClipboardResult::Unavailable;
    if (answer->property != XCB_NONE) {
      answered = true;
      break;
    }
  }
  if (!answered) return XClipboardResult::NoText;
  Reply<xcb_get_property_reply_t> head = requestor.Property(property, 0, 1, false);
  if (!head) return XClipboardResult::Unavailable;
  std::uint64_t total = 0;
  bool empty = false;
  if (head->type != incremental) {
    sizeHint(static_cast<std::uint64_t>(xcb_get_property_value_length(head.get())) +
             head->bytes_after);
    return TakeProperty(requestor, property, limit, total, empty, take);
  }
  // A large text comes in pieces: the owner writes the next each time the last one is deleted,
  // and an empty one ends it. The property first holds the size the owner announces.
  sizeHint(xcb_get_property_value_length(head.get()) >= 4
               ? *static_cast<const std::uint32_t*>(xcb_get_property_value(head.get()))
               : 0);
  xcb_delete_property(x, requestor.Id(), property);
  for (;;) {
    if (!requestor.WaitForPiece(property)) return XClipboardResult::Unavailable;
    const XClipboardResult piece = TakeProperty(requestor, property, limit, total, empty, take);
    if (piece != XClipboardResult::Whole) {
      Drain(requestor, property);
      return piece;
    }
    if (empty) return XClipboardResult::Whole;
  }
}
