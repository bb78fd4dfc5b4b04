/*
 * Gives each receiver a unique, rising number by which listener sets are sorted, and copies only
 * its settings.
 */
#include "EventReceiver.h"

#include <atomic>

namespace qor {
namespace {

// Receivers are created on loader threads too.
std::atomic<std::uint64_t> gNextOrder{1};

} // namespace

EventReceiver::EventReceiver() : mOrder(gNextOrder.fetch_add(1, std::memory_order_relaxed)) {}

EventReceiver::EventReceiver(const EventReceiver& other)
    : mReceiving(other.mReceiving),
      mHearsHandled(other.mHearsHandled),
      mOrder(gNextOrder.fetch_add(1, std::memory_order_relaxed))
{
}

// The order number stays as it is: listener sets may already be sorted by it.
EventReceiver& EventReceiver::operator=(const EventReceiver& other)
{
    mReceiving = other.mReceiving;
    mHearsHandled = other.mHearsHandled;
    return *this;
}

void EventReceiver::onEventHandledElsewhere(const Event&) {}

} // namespace qor
