#pragma once
// Ownership of libical's components and strings, so that every way out of a
// function frees them.

#include <libical/ical.h>

#include <memory>
#include <string>

namespace bn {

struct IcalComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponent = std::unique_ptr<icalcomponent, IcalComponentFree>;

// The component's iCalendar text, added to `out`; libical's buffer is freed here.
void AppendIcalText(std::string& out, icalcomponent* component);

}  // namespace bn
