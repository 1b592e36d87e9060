// The events the layer posts to its windows: a message with its two parameters, and a repaint
// request. Used inside the layer only.
#pragma once

#include <QEvent>

#include <cstdint>

QEvent::Type MessageEventType();
QEvent::Type RepaintEventType();

class TMessageEvent : public QEvent {
public:
  TMessageEvent(std::uint32_t message, std::uint32_t param1, std::uint32_t param2)
      : QEvent(MessageEventType()), Message(message), Param1(param1), Param2(param2) {}

  const std::uint32_t Message;
  const std::uint32_t Param1;
  const std::uint32_t Param2;
};
