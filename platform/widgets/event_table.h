// Command tables: each window class that handles commands or messages keeps a table of
// TEventEntry rows, searched in order by Find, first match wins, then its base class's table.
// A class gets its Find from TEventTable. This header knows nothing of Qt; the windows that
// dispatch through it live in window.h.
#pragma once

#include <cstdint>
#include <span>

// Message numbers and command identifiers the program and the layer share.
inline constexpr std::uint32_t WM_COMMAND = 0x0020; // param1: the command identifier
inline constexpr std::uint32_t WM_CLOSE = 0x0029;   // a close request
inline constexpr std::uint32_t WM_USER = 0x1000;    // first message number free for programs
inline constexpr std::uint32_t IDOK = 1;
inline constexpr std::uint32_t IDCANCEL = 2;

class TEventHandler;

enum class THandlerKind {
  None,
  Command, // no arguments, no result; the dispatch reports 0
  Message, // the message's two 32-bit parameters; returns the message's 32-bit result
};

// One row of a command table. A command row has message 0 and the command's identifier; a message
// row has the message number and identifier 0. Rows are built with CommandEntry and MessageEntry.
struct TEventEntry {
  std::uint32_t Message;
  std::uint32_t Id;
  THandlerKind Kind;
  std::uint32_t (*Handler)(TEventHandler& target, std::uint32_t param1, std::uint32_t param2);
};

class TEventHandler {
public:
  virtual ~TEventHandler() = default;

  // The row for a message number and identifier (0 and the command for a command, the message
  // number and 0 for any other message), or nullptr when neither this class nor a base has one.
  virtual const TEventEntry* Find(std::uint32_t message, std::uint32_t id) const;
};

// Walks a table in order and gives the first row whose message and identifier both match.
const TEventEntry* SearchTable(std::span<const TEventEntry> table, std::uint32_t message,
                               std::uint32_t id);

namespace event_detail {

template <auto Member> struct Thunk;

template <class T, void (T::*Member)()> struct Thunk<Member> {
  static std::uint32_t Call(TEventHandler& target, std::uint32_t, std::uint32_t) {
    (static_cast<T&>(target).*Member)();
    return 0;
  }
};

template <class T, std::uint32_t (T::*Member)(std::uint32_t, std::uint32_t)> struct Thunk<Member> {
  static std::uint32_t Call(TEventHandler& target, std::uint32_t param1, std::uint32_t param2) {
    return (static_cast<T&>(target).*Member)(param1, param2);
  }
};

} // namespace event_detail

// A row that calls a member `void Handler()` for the command `id`.
template <auto Member> constexpr TEventEntry CommandEntry(std::uint32_t id) {
  return {0, id, THandlerKind::Command, &event_detail::Thunk<Member>::Call};
}

// A row that calls a member `std::uint32_t Handler(std::uint32_t, std::uint32_t)` for `message`.
template <auto Member> constexpr TEventEntry MessageEntry(std::uint32_t message) {
  return {message, 0, THandlerKind::Message, &event_detail::Thunk<Member>::Call};
}

// The base of a class with a command table: derive `class Window : public TEventTable<Window,
// Base>` instead of from Base, and define `static std::span<const TEventEntry> EventTable()`,
// which returns the class's rows. Its Find searches them, then Base's Find.
template <class Derived, class Base> class TEventTable : public Base {
public:
  using Base::Base;

  const TEventEntry* Find(std::uint32_t message, std::uint32_t id) const override {
    if (const TEventEntry* entry = SearchTable(Derived::EventTable(), message, id)) return entry;
    return Base::Find(message, id);
  }
};
