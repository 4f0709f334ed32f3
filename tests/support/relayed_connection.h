// A connection to an in-process server through a LossyRelay, for the tests of a posting whose
// answer is lost or refused by a busy server: open once made, closed before its relay goes.
#pragma once

#include "platform/remote/connection.h"
#include "tests/support/fake_context.h"
#include "tests/support/in_process_server.h"
#include "tests/support/lossy_relay.h"

namespace jx::test {

struct RelayedConnection {
  explicit RelayedConnection(const InProcessServer& server) : relay(server.port()) {
    server.connectVia(relay.port(), connection);
  }
  // The connection `ctx` hands the windows under test.
  RelayedConnection(const InProcessServer& server, FakeContext& ctx) : RelayedConnection(server) {
    ctx.setConnection(connection);
  }

  LossyRelay relay;
  jx::remote::TSQLConnection connection;  // declared last: closed (destroyed) before the relay
};

}  // namespace jx::test
