#include "frame/transfer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include "frame/dispinfo.h"
#include "frame/utils.h"

TTransfer* net = nullptr;

namespace {

bool is_loopback(struct in_addr address) { return (ntohl(address.s_addr) >> 24) == 127; }

// True when a datagram from sender comes from the server's host. A server on
// this machine's loopback network that listens on every address answers from
// the loopback's own address 127.0.0.1, whichever loopback address it was
// reached at (a host name may resolve to 127.0.1.1); only a process on this
// machine can send from that address.
bool from_server_host(const struct sockaddr_in& sender, const struct sockaddr_in& server) {
  if (sender.sin_addr.s_addr == server.sin_addr.s_addr) return true;
  return is_loopback(server.sin_addr) && sender.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

bool same_sender(const struct sockaddr_in& a, const struct sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

}  // namespace

void TTransfer::init_connection() {
  socket = -1;
  settled = false;

  // Resolve the host; a dotted address that no lookup knows is still usable.
  struct in_addr address;
  struct hostent* entry = gethostbyname(host);
  if (entry != nullptr && entry->h_addrtype == AF_INET && entry->h_addr_list != nullptr &&
      entry->h_addr_list[0] != nullptr) {
    memcpy(&address, entry->h_addr_list[0], sizeof(address));
    strncpy(host, inet_ntoa(address), sizeof(host) - 1);
    host[sizeof(host) - 1] = '\0';
  } else if (inet_aton(host, &address) == 0) {
    return;
  }

  // SIGIO stays blocked outside the entry point's wait, so datagrams are only
  // handled there.
  sigset_t io_set;
  sigemptyset(&io_set);
  sigaddset(&io_set, SIGIO);
  sigprocmask(SIG_BLOCK, &io_set, nullptr);

  int descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (descriptor < 0) return;
  if (fcntl(descriptor, F_SETOWN, getpid()) < 0) {
    ::close(descriptor);
    return;
  }
  int flags = fcntl(descriptor, F_GETFL, 0);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK | O_ASYNC) < 0) {
    ::close(descriptor);
    return;
  }
  struct sockaddr_in local;
  memset(&local, 0, sizeof(local));
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(0);
  if (bind(descriptor, reinterpret_cast<struct sockaddr*>(&local), sizeof(local)) < 0) {
    ::close(descriptor);
    return;
  }

  // Every datagram carries the time it arrived, however late it is read.
  int on = 1;
  setsockopt(descriptor, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);

  socket = descriptor;
  memset(&server_addr, 0, sizeof(server_addr));
  server_addr.sin_family = AF_INET;
  server_addr.sin_port = htons(static_cast<uint16_t>(port));
  server_addr.sin_addr = address;
}

int TTransfer::send_message(const char* text) {
  if (socket < 0 || text == nullptr) return -1;
  size_t length = strlen(text) + 1;  // the NUL is part of every command
  ssize_t sent = sendto(socket, text, length, 0, reinterpret_cast<const struct sockaddr*>(&server_addr),
                        sizeof(server_addr));
  if (sent != static_cast<ssize_t>(length)) return -1;
  ++sent_count;
  return 0;
}

int TTransfer::send_to_monitor(const dispinfo_t* info) {
  if (socket < 0 || info == nullptr) return -1;
  ssize_t sent = sendto(socket, info, sizeof(dispinfo_t), 0, reinterpret_cast<const struct sockaddr*>(&server_addr),
                        sizeof(server_addr));
  if (sent != static_cast<ssize_t>(sizeof(dispinfo_t))) return -1;
  ++sent_count;
  return 0;
}

int TTransfer::receive_message(char* buffer, int size) {
  if (buffer == nullptr || size < 0) return -1;
  buffer[0] = '\0';
  if (socket < 0) return -1;
  for (;;) {
    struct sockaddr_in sender;
    struct iovec data = {buffer, static_cast<size_t>(size)};
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct timeval))];
    struct msghdr message;
    memset(&message, 0, sizeof message);
    message.msg_name = &sender;
    message.msg_namelen = sizeof(sender);
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received = recvmsg(socket, &message, 0);
    socklen_t sender_length = message.msg_namelen;
    if (received < 0) {
      buffer[0] = '\0';
      if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
      return -1;
    }
    // Only the server may speak to us: anything else is dropped here, before
    // anyone reads it, and does not count as a sign of the server's life.
    const bool from_server = sender_length >= sizeof(sender) && sender.sin_family == AF_INET &&
                             (settled ? same_sender(sender, server_source) : from_server_host(sender, server_addr));
    if (!from_server || received == 0) {  // an empty datagram carries nothing; keep draining
      buffer[0] = '\0';
      continue;
    }
    buffer[received] = '\0';
    last_sender = sender;
    last_arrival_us = wall_clock_us();
    for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMP && c->cmsg_len >= CMSG_LEN(sizeof(struct timeval))) {
        struct timeval stamp;
        memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        last_arrival_us = static_cast<long long>(stamp.tv_sec) * 1000000 + stamp.tv_usec;
      }
    }
    return 1;
  }
}

void TTransfer::settle_on_last_sender() {
  // The address as well as the port: a server on this machine answers from
  // a socket bound to the address its route chose (127.0.0.1), which need not
  // be the one we were given, and nothing listens at the given address on
  // that port.
  server_source = last_sender;
  server_addr = last_sender;
  settled = true;
}

void TTransfer::close_connection() {
  if (socket >= 0) ::close(socket);
  socket = -1;
}
