/*
 * Copies libical's text into the caller's string, adding nothing when libical returns none.
 */
#include "icalendar/IcalComponent.h"

namespace bn {

void AppendIcalText(std::string& out, icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  if (text != nullptr) out += text;
  icalmemory_free_buffer(text);
}

}  // namespace bn
