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
  socklen_t len = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  address_ = a;
  port_ = ntohs(a.sin_port);
}

Udp_Sink::~Udp_Sink() { ::close(fd_); }

void Udp_Sink::connect_agent() const {
  std::snprintf(net->host, sizeof net->host, "127.0.0.1");
  net->port = port_;
  net->init_connection();
}

std::string Udp_Sink::receive(int timeout_ms) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) != 1) return "";
  char buffer[9000];
  ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

std::vector<std::string> Udp_Sink::drain() {
  std::vector<std::string> out;
  char buffer[9000];
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) break;
    out.emplace_back(buffer, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace script
