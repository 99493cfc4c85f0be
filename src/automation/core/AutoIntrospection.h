#pragma once
// What the library tables publish: the introspection XML of an interface
// (members in interface order, each with its dispatch identifier; the
// class and interface identifiers, help strings and enumerations as
// annotations) and the client reference docs/automation.md.
#include <string>
#include <string_view>

#include "automation/core/AutoTypeLibrary.h"

namespace zavek {

// The <interface> element of one library interface, as a D-Bus
// introspection fragment.
std::string AutoInterfaceXml(const TAutoClass& cls);
// The <interface> element of the class factory on "/", which also carries
// the library identifier and every enumeration.
std::string AutoClassFactoryXml();
// The line docs/automation.md's generated part starts with: above it stands
// the guide for client writers, written by hand.
inline constexpr const char* kAutoReferenceMarker =
    "<!-- Generated from the program's member table from here on: run test_automation_core with "
    "ZAVEK_UPDATE_GOLDEN=1 after a change; the guide above this line is written by hand. -->";
// The reference for client writers, in Markdown, from the marker on.
std::string AutoReferenceMarkdown();

}  // namespace zavek
