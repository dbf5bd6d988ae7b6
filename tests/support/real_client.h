#ifndef TESTS_SUPPORT_REAL_CLIENT_H
#define TESTS_SUPPORT_REAL_CLIENT_H

// A client of a real simulation server on one of its ports, for the tests
// that play a team's online coach, the server's trainer (offline coach) or a
// player of their own: it sends to that port until the server answers, and
// from then on to the address the answer came from.

#include <netinet/in.h>

#include <string>

#include "support/udp_sink.h"

namespace real {

class Client {
 public:
  explicit Client(int port);
  // Sends one message; a failed send is a test failure.
  void send(const std::string& text);
  // The text of the next datagram that starts with prefix, passing over
  // others; empty when none comes within timeout_ms.
  std::string next(const std::string& prefix, int timeout_ms = 3000);
  // Sends a command and returns the server's answer to it: the next
  // "(ok ..." or "(error ..." datagram; empty when none comes in time.
  std::string command(const std::string& text, int timeout_ms = 3000);

 private:
  script::Udp_Sink socket_;
  sockaddr_in to_;
};

}  // namespace real

#endif
