// What became of a posting, in the one vocabulary the server and the client share: posted
// (with the server's answer), refused (with the reason the server gave), or not known (no
// answer came). The server's posting methods build refusals (server/posting.h), the wire
// carries them as JSON ("refusal" in an answer, docs/protocol.md), and the client's posting
// attempt (kit/postings/posting_attempt.h) reads them back for the window to show.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace jx::posting {

// Why a posting was refused. Each names a check of the posting, never a transport failure.
enum class Reason {
  Invalid,        // an argument is no acceptable value (an amount, a kind, a count)
  NotFound,       // the member, account, product, stock row or document does not exist
  Shortfall,      // a balance, till, points total or stock would go below zero (`have`, `need`)
  Expired,        // the member's card expired (`have`: the expiry date)
  Changed,        // a row the posting read changed meanwhile
  AlreadyPosted,  // a document of this number is posted already (`key`: the number)
  NumberTaken,    // the number belongs to another document (`key`: the number)
  OutOfRange,     // an amount, quantity or total beyond what is stored
};

// Why a value was refused (Reason::Invalid): what is wrong with the text in `have`.
enum class Fault {
  None,
  NotANumber,       // no plain decimal number (an empty text too)
  TooManyDecimals,  // more than four decimals
  NotWhole,         // points with decimals
  Negative,
  Zero,             // zero where the posting needs more
  Mismatch,         // not what the other values make it (`need`: what they make)
  Exceeds,          // more than it may be (`need`: the most it may be)
  Empty,            // a text the posting needs is empty (a member, a name, a number)
  NotAChoice,       // not one of the values the argument takes (a payment kind, a category)
  Malformed,        // not of the form it must have (a time, a document's JSON)
  TooLong,          // longer than it may be (`need`: the most, in characters; a document's in bytes)
  TooMany,          // more lines or items than it may hold (`need`: the most)
  Same,             // the same as another argument it must differ from (`need`: that argument's name)
  NotTheirs,        // belongs to someone else (`need`: whose it must be: a member, a company)
  Several,          // more than one where one is allowed (a payment settling two documents)
};

// What the refusal is about: the account that is short, the row that is missing.
enum class Subject {
  None,
  Member,          // the member (`key`: member number)
  Balance,         // the member's stored value
  Points,          // the member's points
  Till,            // the operator's cash (`key`: operator id)
  CompanyAccount,  // a company's cash or channel account (`key`: company id)
  Stock,           // a stock row (`key`: product code, `name`: product name)
  Operator,        // the operator or the caller
  Company,
  Product,
  Supplier,
  Debt,
  Document,        // a document or request (`key`: its number)
};

struct Refusal {
  Reason reason = Reason::Invalid;
  Subject subject = Subject::None;
  std::string key = {};  // which row
  std::string name = {};  // how the operator knows it (a product's name), may be empty
  std::string have = {};  // Shortfall: what is held; Expired: the expiry date
  std::string need = {};  // Shortfall: what the posting takes
  std::string detail = {};  // for the administrator's log, in English, with the values involved
  std::string company = {};  // Stock: whose stock row (a transfer touches two companies' rows)
  // Invalid, OutOfRange: the value refused, as the method's argument, the document's field or
  // the stored column is named ("ChongZhiJinE", "lines", "KH_DangQianYuCun"), with its text in
  // `have` (empty for a whole document); and why (Invalid). Every Invalid refusal names both.
  std::string field = {};
  Fault fault = Fault::None;

  nlohmann::json toJson() const;
  // nullopt when `j` is not a refusal's JSON form (an older server's bare false).
  static std::optional<Refusal> fromJson(const nlohmann::json& j);
};

struct Outcome {
  enum class State {
    Posted,     // written, once; `answer` is what the server answered
    Refused,    // the posting's own checks refused it; nothing written; `refusal` says why
    NotPosted,  // read back by its id: it never landed and now never will; nothing written
    Unknown,    // no answer (lost, busy, a server failure): it may have landed; `failure` says why
  };
  State state = State::Unknown;
  nlohmann::json answer;
  Refusal refusal;
  std::string failure;
  bool busy = false;  // Unknown: the server answered that it was too busy to run this sending
  int step = -1;  // Refused by a batch: the index of the step that refused; -1 otherwise

  bool posted() const { return state == State::Posted; }
  bool refused() const { return state == State::Refused; }
  bool notPosted() const { return state == State::NotPosted; }
  bool unknown() const { return state == State::Unknown; }
};

const char* reasonName(Reason r);
const char* subjectName(Subject s);
const char* faultName(Fault f);

// The operator's words (UTF-8) for a refused value: the field as the windows call it and why
// ("充值金额“1.2.3”不是数字", "支付方式“现金”不正确", "金额超出范围（HY000001的会员余额：922337203685469.99）").
// Empty unless the refusal is OutOfRange or names a field with its fault.
std::string valueRefusalText(const Refusal& r);

}  // namespace jx::posting
