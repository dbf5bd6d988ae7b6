#ifndef TESTS_SUPPORT_UDP_SINK_H
#define TESTS_SUPPORT_UDP_SINK_H

// A UDP socket on loopback standing in for the server: a test points the
// core's connection at it and reads what the agent sends.

#include <string>

namespace script {

class Udp_Sink {
 public:
  Udp_Sink();
  ~Udp_Sink();
  Udp_Sink(const Udp_Sink&) = delete;
  Udp_Sink& operator=(const Udp_Sink&) = delete;

  int port() const { return port_; }
  // Points the process-wide connection at this socket and opens it.
  void connect_agent() const;
  // The next datagram, raw; empty when none arrives in time.
  std::string receive(int timeout_ms = 1000);

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace script

#endif
