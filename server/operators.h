// Operators the administrator adds from the command line: a branch company gets its first
// operator this way, since the client's operator dialog adds operators only to the company
// signed in, and the first-run set-up makes only the head company's administrator.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

namespace jx::server {

class Backend;

// Why an operator was not added, in words for the administrator.
class OperatorRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Adds the operator `name` (the name the login asks for) to the existing company `company`
// with `password`, stored as an Argon2id hash as the client stores it, grants it every right
// of the rights vocabulary (the company's administrator) and writes a log row saying both, in
// one transaction. The operator number is the next free "CZ" number, as the operator
// dialog proposes it. Answers that number. Throws OperatorRefused for an empty name or
// password, an unknown company or a name the company has already; nothing is written then.
std::string addOperator(Backend& db, const std::string& company, const std::string& name, const std::string& password,
                        std::chrono::system_clock::time_point now);

}  // namespace jx::server
