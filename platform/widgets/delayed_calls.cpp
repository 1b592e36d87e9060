/*
 * Qt single-shot timers with Context as receiver run the calls, so its destruction cancels those
 * pending.
 */
#include "platform/widgets/delayed_calls.h"

#include <QObject>
#include <QTimer>

TDelayedCalls::TDelayedCalls() : Context(std::make_unique<QObject>()) {}

TDelayedCalls::~TDelayedCalls() = default;

void TDelayedCalls::After(std::chrono::milliseconds delay, std::function<void()> call) {
  QTimer::singleShot(delay, Context.get(), std::move(call));
}
