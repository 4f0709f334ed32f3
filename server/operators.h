// Operators the administrator adds from the command line: a branch company gets its first
// operator this way, since the client's operator dialog adds operators only to the company
// signed in, and the first-run set-up makes only the head company's administrator.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace jx::server {

class Backend;

// What the commands store as a name (an operator's, or the user of the server's credentials) and
// as a password, in characters: far within what the sign-in's boxes take and what a request's
// Authorization header carries.
inline constexpr std::size_t kMaxNameChars = 32;
inline constexpr std::size_t kMaxPasswordChars = 128;

// A password as the commands read it from standard input: the first line without its line end,
// exactly one "\n" or "\r\n" (a line typed or written on Windows). Any other "\r" stays, and
// passwordRefusal refuses it.
std::string readPasswordLine(std::istream& in);

// Why a command refuses `name` as an operator's sign-in name (`operatorName`) or as the user of
// the server's credentials, in words for the administrator: empty; no UTF-8 text; a control
// character, a line or paragraph separator or an invisible format character (a direction
// override, a zero-width space: a name that shows other than it is); more than kMaxNameChars
// characters; or a character the sign-in cannot send (an operator's: "1", "=", ",", "+", which
// the login refuses; the server's user: ":", which ends the user in the Authorization header).
// Empty when it is taken.
std::string nameRefusal(const std::string& name, bool operatorName);
// The same for a password: empty; no UTF-8 text; a control character or a line or paragraph
// separator; more than kMaxPasswordChars characters; or, an operator's, "=" or ",", which the
// login refuses.
std::string passwordRefusal(const std::string& password, bool operatorPassword);

// Why an operator was not added, in words for the administrator.
class OperatorRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Adds the operator `name` (the name the login asks for) to the existing company `company`
// with `password`, stored as an Argon2id hash as the client stores it, grants it every right
// of the rights vocabulary (the company's administrator) and writes a log row saying both, in
// one transaction. The operator number is the next free "CZ" number, as the operator
// dialog proposes it. Answers that number. Throws OperatorRefused for a name or password the
// sign-in cannot take (nameRefusal, passwordRefusal), an unknown company or a name the company
// has already; nothing is written then. Runs at once take turns: of several for one name, one
// adds it and the others are refused as the company has it already.
std::string addOperator(Backend& db, const std::string& company, const std::string& name, const std::string& password,
                        std::chrono::system_clock::time_point now);

}  // namespace jx::server
