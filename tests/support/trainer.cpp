#include "support/trainer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace real {

Trainer::Trainer(int coach_port) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  to_.sin_family = AF_INET;
  to_.sin_port = htons(static_cast<uint16_t>(coach_port));
  to_.sin_addr.s_addr = inet_addr("127.0.0.1");
}

Trainer::~Trainer() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Trainer::command(const std::string& text) {
  const std::string datagram = text + '\0';
  ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  for (int i = 0; i < 50; ++i) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 100) != 1) continue;
    char buffer[9000];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer - 1, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0) continue;
    // Later commands go to whichever port answered, so a reply fixes where the next command is
    // sent.
    to_ = from;
    const std::string reply(buffer, static_cast<size_t>(n));
    // Other replies are skipped; the one kept is cut at its first NUL by c_str().
    if (reply.rfind("(ok", 0) == 0 || reply.rfind("(error", 0) == 0 || reply.rfind("(init", 0) == 0)
      return reply.c_str();
  }
  return "";
}

}  // namespace real
