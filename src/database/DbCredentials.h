#pragma once
// The passwords of database logins, kept out of the load models. A model
// whose connection string holds no password takes it from the user's
// credentials file: "zavek/database-credentials" in the user's configuration
// folder, one "login=password" or "login@server=password" per line ("#"
// begins a comment), the more specific line first. The file must be
// readable by its owner alone (chmod 600); a file that the group or others
// may read is refused, with a note in the log, and gives no password.
// Without a file, or without a line for the login, the shipped login "sa"
// keeps the password it has always had.
#include <optional>
#include <string>

namespace zavek {

// The full name of the credentials file; empty when the user has no
// configuration folder.
std::string DbCredentialsFileName();

// The password for the login on the server: from the file's
// "login@server" line, else its "login" line, else the shipped login's
// default; nullopt when there is none.
std::optional<std::string> DbPasswordFor(const std::string& login, const std::string& server);

// Keeps the password for "login@server" in the credentials file: that line
// is replaced (or added), every other line stays as it was, and the file is
// written through a sibling that only its owner can read. Raises when the
// user has no configuration folder or the file cannot be written.
void StoreDbPassword(const std::string& login, const std::string& server, const std::string& password);

}  // namespace zavek
