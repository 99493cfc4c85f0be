#pragma once
// The element and attribute names of the service part of an XML data file:
// the header elements the strict header check accepts and the masked header
// shows unmasked, and the attributes whose names stay unmasked. Names are
// windows-1251 bytes, compared without regard to letter case.
//
// The lists are process-wide. They are written only while metadata are read
// and prepared (ServiceTagsInit before each model, ServiceTagAdd from the
// mapping analysis), before a control run starts; during a run readers and
// the record parsers only read them, without a lock.
#include <cstddef>
#include <string>
#include <string_view>

namespace zavek {

// Back to the 14 built-in service tags.
void ServiceTagsInit();
// Appends a name unless it already is a service tag; true when appended.
bool ServiceTagAdd(std::string_view Name);
bool IsServiceTag(std::string_view Name);
size_t ServiceTagCount();
const std::string& ServiceTagAt(size_t Index);

// One of the 22 service attribute names.
bool IsServiceAttribute(std::string_view Name);

}  // namespace zavek
