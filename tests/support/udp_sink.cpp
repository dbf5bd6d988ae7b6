#include "support/udp_sink.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "frame/transfer.h"

namespace script {

Udp_Sink::Udp_Sink() {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error("udp sink: cannot bind a loopback socket");
  // Binding port 0 lets the kernel pick; getsockname reads the chosen port back.
  socklen_t len = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  address_ = a;
  port_ = ntohs(a.sin_port);
}

Udp_Sink::~Udp_Sink() { ::close(fd_); }

void Udp_Sink::connect_agent() const {
  // Sets the process-wide net's host and port before init_connection opens it toward this sink.
  std::snprintf(net->host, sizeof net->host, "127.0.0.1");
  net->port = port_;
  net->init_connection();
}

std::string Udp_Sink::receive(int timeout_ms) { return receive_from(nullptr, timeout_ms); }

std::string Udp_Sink::receive_from(sockaddr_in* from, int timeout_ms) {
  pollfd p{fd_, POLLIN, 0};
  // A timeout and an empty datagram both give an empty string, so callers cannot tell them apart.
  if (::poll(&p, 1, timeout_ms) != 1) return "";
  char buffer[9000];
  sockaddr_in sender{};
  socklen_t len = sizeof sender;
  ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &len);
  if (n <= 0) return "";
  if (from != nullptr) *from = sender;
  return std::string(buffer, static_cast<size_t>(n));
}

bool Udp_Sink::send_to(const sockaddr_in& to, const std::string& bytes) const {
  ssize_t n = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  return n == static_cast<ssize_t>(bytes.size());
}

sockaddr_in Udp_Sink::loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

std::vector<std::string> Udp_Sink::drain() {
  std::vector<std::string> out;
  char buffer[9000];
  for (;;) {
    // MSG_DONTWAIT makes recv fail once the queue is empty, ending the loop; empty datagrams are
    // kept as empty strings.
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) break;
    out.emplace_back(buffer, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace script
