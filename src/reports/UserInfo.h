#pragma once
// The account that runs a session, as the output info of the session folder
// records it: the name with its domain ("ivanov (buhpc)") and the account's
// security identifier in the standard text form ("S-1-22-1-1000"). A Unix
// account has no identifier of its own; it gets the one Unix user ids are
// known by among Windows machines: authority 22, sub-authorities 1 and the
// user id.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zavek {

struct TSecurityId {
  uint8_t Revision = 1;
  std::array<uint8_t, 6> Authority{};  // most significant byte first
  std::vector<uint32_t> SubAuthorities;
};

// The identifier of the Unix user id.
TSecurityId UnixUserSid(uint32_t Uid);

// "S-1-" with the authority (decimal, or "0x" and twelve hex digits when one
// of its two upper bytes is set) and "-" with each sub-authority. False for
// an identifier of another revision or with more than 15 sub-authorities.
bool GetTextualSid(const TSecurityId& Sid, std::string& Text);

// The account as "<login> (<computer>)", empty when the user database does
// not know the process's user; the identifier's text in any case.
void GetCurrentUserNameAndSid(std::string& UserName, std::string& Sid);

}  // namespace zavek
