#pragma once
// The names under which the project file keeps the enumeration values that
// several project classes publish, one table per enumeration in value order.
namespace zavek {

inline constexpr const char* kTypeFieldPropNames[] = {"tfDATE", "tfTIME",   "tfDATETIME", "tfREAL",
                                                      "tfINT",  "tfSTRING", "tfNONE",     "tfUNKNOWN"};

}  // namespace zavek
