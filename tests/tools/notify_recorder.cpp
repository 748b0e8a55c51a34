// A desktop notification service for the tests: takes the name
// org.freedesktop.Notifications on the session bus it runs in, answers its
// methods, and writes one line for each Notify call to a file:
// the application, the summary and the body, separated by tabs, a line end
// in the body written as \n. Once it holds the name it writes its pid and
// the bus address to the ready file; SIGTERM ends it.
//
//   notify_recorder RECORD READY

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* recordPath = nullptr;
std::uint32_t lastId = 0;

std::string Escaped(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c)
    out += *c == '\n' ? std::string("\\n") : std::string(1, *c);
  return out;
}

int Notify(sd_bus_message* call, void*, sd_bus_error*) {
  const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  std::uint32_t replaces = 0;
  if (sd_bus_message_read(call, "susss", &app, &replaces, &icon, &summary, &body) < 0)
    return -EINVAL;
  std::ofstream(recordPath, std::ios::app)
      << app << '\t' << summary << '\t' << Escaped(body) << '\n';
  return sd_bus_reply_method_return(call, "u", ++lastId);
}

int Capabilities(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "as", 1, "body");
}

int Information(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "ssss", "notify_recorder", "BELLNOTES tests", "1", "1.2");
}

int Close(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", Capabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", Information, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", Close, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  recordPath = argv[1];
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return 1;
  if (sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications",
                               "org.freedesktop.Notifications", kVtable, nullptr) < 0 ||
      sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) < 0) {
    return 1;
  }
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string ready = argv[2], partial = ready + ".part";
  std::ofstream(partial) << getpid() << '\n' << (address != nullptr ? address : "") << '\n';
  std::filesystem::rename(partial, ready);

  while (true) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    pollfd fds[2] = {{sd_bus_get_fd(bus), POLLIN, 0}, {signalFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) break;
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}
