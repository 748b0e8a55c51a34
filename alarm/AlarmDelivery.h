#pragma once
// Where an alarm's notice goes: a desktop notification, or, with no session
// bus or no notification service (or when asked), one line on standard
// output (the journal, under a user service) with the terminal's bell when
// that is a terminal; and to the --exec program when there is one.

#include <memory>
#include <string>
#include <string_view>

#include "alarm/AlarmSchedule.h"
#include "alarm/CommandRunner.h"
#include "alarm/NotificationBus.h"
#include "platform/screen/Cp437Encoder.h"

namespace bn {

inline constexpr std::string_view kNoticeTitle = "BELLNOTES";

struct DeliverySettings {
  bool standardOutputOnly = false;
  std::string execProgram;  // empty: none
};

// The one line of standard output for a notice, in the given character set:
// "BELLNOTES 2:05 p.m.: Dentist", a summary's texts joined by "; ".
std::string NoticeLine(const AlarmNotice& notice, const Cp437Encoder& encoder);

class AlarmDelivery {
 public:
  AlarmDelivery(const DeliverySettings& settings, NotificationBus& bus, CommandRunner* runner);

  void Deliver(const AlarmNotice& notice);

 private:
  void ToStandardOutput(const AlarmNotice& notice);

  DeliverySettings settings_;
  NotificationBus& bus_;
  CommandRunner* runner_;
  Cp437Encoder utf8_;
  Cp437Encoder local_;
  std::string lastProblem_;  // said once until the bus answers again
};

}  // namespace bn
