/*
 * Sends notifications over one session bus connection that is opened at the first need and kept in
 * bus_. A null bus_ means not connected: Notify then connects, while Descriptor and Process merely
 * answer that there is nothing. Drop returns to that state after a broken connection, so the next
 * Notify starts afresh.
 */
#include "alarm/NotificationBus.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>

namespace bn {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kMethod = "Notify";
constexpr const char* kApplication = "bellnotes-alarm";
constexpr std::uint32_t kReplacesNone = 0;
constexpr std::int32_t kServerChoosesTimeout = -1;
// A service that takes longer than this is as good as none: the alarm goes
// to standard output instead, and later alarms are not held up.
constexpr std::uint64_t kCallTimeoutMicroseconds = 5'000'000;

// sd-bus gives errors as negative errno values, hence the change of sign.
std::string Reason(int negativeErrno) {
  return std::strerror(-negativeErrno);
}

}  // namespace

NotificationBus::~NotificationBus() {
  Drop();
}

void NotificationBus::Drop() {
  if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
  bus_ = nullptr;
}

bool NotificationBus::Connect(std::string& problem) {
  if (bus_ != nullptr) return true;
  const int opened = sd_bus_open_user(&bus_);
  if (opened < 0) {
    bus_ = nullptr;
    problem = "no session bus: " + Reason(opened);
    return false;
  }
  sd_bus_set_method_call_timeout(bus_, kCallTimeoutMicroseconds);
  return true;
}

bool NotificationBus::Notify(std::string_view summary, std::string_view body,
                             std::string& problem) {
  if (!Connect(problem)) return false;
  // The views need not end in a null character, which the C strings of the call must.
  const std::string summaryText(summary), bodyText(body);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // The signature "susssasa{sv}i" sets the order of the arguments: application, replaced id, icon,
  // summary, body, actions, hints, timeout. The two plain zeros are the element counts of the
  // empty action list and hint dictionary.
  const int called = sd_bus_call_method(
      bus_, kService, kObject, kInterface, kMethod, &error, &reply, "susssasa{sv}i", kApplication,
      kReplacesNone, "", summaryText.c_str(), bodyText.c_str(), 0, 0, kServerChoosesTimeout);
  if (called < 0) {
    // The service's own message is preferred and is copied here, before the error that owns it is
    // freed.
    problem = "no notification service: ";
    problem += error.message != nullptr ? error.message : Reason(called).c_str();
    // A connection that broke is made afresh for the next alarm.
    if (!sd_bus_is_open(bus_)) Drop();
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  return called >= 0;
}

// The descriptor can differ after a reconnect, so it is not to be kept across calls to Notify or
// Process.
int NotificationBus::Descriptor() const {
  return bus_ != nullptr ? sd_bus_get_fd(bus_) : -1;
}

void NotificationBus::Process() {
  if (bus_ == nullptr) return;
  int processed = 0;
  // One call handles at most one step, so it is repeated until nothing is left; messages already
  // read into memory would not make the descriptor readable again.
  while ((processed = sd_bus_process(bus_, nullptr)) > 0) {
  }
  if (processed < 0 || !sd_bus_is_open(bus_)) Drop();
}

}  // namespace bn
