/*
 * Turns the process's user id into a security identifier, writes that as text and pairs it with
 * the login and computer name.
 */
#include "reports/UserInfo.h"

#include <cstdio>

#include "platform/HostInfo.h"

namespace zavek {

namespace {
constexpr size_t kMaxSubAuthorities = 15;
}

TSecurityId UnixUserSid(uint32_t Uid) {
  TSecurityId sid;
  sid.Authority = {0, 0, 0, 0, 0, 22};
  sid.SubAuthorities = {1, Uid};
  return sid;
}

bool GetTextualSid(const TSecurityId& Sid, std::string& Text) {
  // A refusal leaves Text as it was.
  if (Sid.Revision != 1 || Sid.SubAuthorities.size() > kMaxSubAuthorities) return false;
  const auto& a = Sid.Authority;
  char buf[64];
  std::string text = "S-1-";
  if (a[0] != 0 || a[1] != 0) {
    std::snprintf(buf, sizeof buf, "0x%.2x%.2x%.2x%.2x%.2x%.2x", a[0], a[1], a[2], a[3], a[4], a[5]);
  } else {
    // With the two upper bytes zero, the other four fit 32 bits: {0, 0, 0, 0, 0, 22} gives 22, so
    // user 1000 reads "S-1-22-1-1000".
    const uint32_t value = (uint32_t{a[2]} << 24) | (uint32_t{a[3]} << 16) | (uint32_t{a[4]} << 8) | a[5];
    std::snprintf(buf, sizeof buf, "%u", value);
  }
  text += buf;
  for (uint32_t sub : Sid.SubAuthorities) text += "-" + std::to_string(sub);
  Text = std::move(text);
  return true;
}

void GetCurrentUserNameAndSid(std::string& UserName, std::string& Sid) {
  Sid.clear();
  GetTextualSid(UnixUserSid(CurrentUserId()), Sid);
  const std::string login = CurrentUserLogin();
  UserName = login.empty() ? std::string() : login + " (" + ComputerName() + ")";
}

}  // namespace zavek
