#ifndef TESTS_SUPPORT_UDP_SINK_H
#define TESTS_SUPPORT_UDP_SINK_H

// A UDP socket on loopback standing in for the server: a test points the
// core's connection at it and reads what the agent sends.

#include <netinet/in.h>

#include <string>
#include <vector>

namespace script {

class Udp_Sink {
 public:
  Udp_Sink();
  ~Udp_Sink();
  Udp_Sink(const Udp_Sink&) = delete;
  Udp_Sink& operator=(const Udp_Sink&) = delete;

  int port() const { return port_; }
  // The socket's loopback address, for a connection set up by hand.
  const sockaddr_in& address() const { return address_; }
  // Points the process-wide connection at this socket and opens it.
  void connect_agent() const;
  // The next datagram, raw; empty when none arrives in time.
  std::string receive(int timeout_ms = 1000);
  // The same, with its sender's address (for a reply to it).
  std::string receive_from(sockaddr_in* from, int timeout_ms = 1000);
  // Sends bytes as one datagram from this socket; false when it fails.
  bool send_to(const sockaddr_in& to, const std::string& bytes) const;
  // The loopback address of a port.
  static sockaddr_in loopback(int port);
  // Every datagram already waiting, raw, in arrival order; does not wait.
  std::vector<std::string> drain();

 private:
  int fd_ = -1;
  int port_ = 0;
  sockaddr_in address_{};
};

// The datagram the connection sends for a message text: the text and its
// terminating NUL.
inline std::string datagram(const std::string& text) { return text + '\0'; }

}  // namespace script

#endif
