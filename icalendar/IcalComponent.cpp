#include "icalendar/IcalComponent.h"

namespace bn {

std::string IcalText(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  std::string result = text != nullptr ? text : "";
  icalmemory_free_buffer(text);
  return result;
}

}  // namespace bn
