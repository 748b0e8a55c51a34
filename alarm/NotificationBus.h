#pragma once
// Desktop notifications through the session bus's notification service
// (org.freedesktop.Notifications), with sd-bus: a client library of its own
// socket and no main loop, so that the alarm loop waits on its descriptor
// beside the timer and the file watch, and nothing else runs in the program.

#include <string>
#include <string_view>

struct sd_bus;

namespace bn {

class NotificationBus {
 public:
  NotificationBus() = default;
  NotificationBus(const NotificationBus&) = delete;
  NotificationBus& operator=(const NotificationBus&) = delete;
  ~NotificationBus();

  // Shows one notification, connecting first when not connected (a bus that
  // comes up after the program is used from then on). False, with `problem`
  // set, when there is no session bus or no notification service answers.
  // `summary` and `body` are UTF-8.
  bool Notify(std::string_view summary, std::string_view body, std::string& problem);

  // The connection's descriptor, -1 while there is none.
  int Descriptor() const;
  // Handles what the bus has sent; a connection that has closed is dropped.
  void Process();

 private:
  bool Connect(std::string& problem);
  void Drop();

  sd_bus* bus_ = nullptr;
};

}  // namespace bn
