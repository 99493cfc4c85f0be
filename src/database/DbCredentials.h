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

}  // namespace zavek
