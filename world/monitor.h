// A small server for soccer monitors: waits for a monitor to register on a
// UDP port and sends it display records of the agent's own view of the game.
// Neither program opens it.
#ifndef WORLD_MONITOR_H
#define WORLD_MONITOR_H

#include <netinet/in.h>

#include <vector>

#include "frame/dispinfo.h"

class Port {
 public:
  // A registered monitor.
  struct Monitor {
    in_addr_t addr;  // IPv4 address, network byte order
    in_port_t port;  // network byte order
  };

  // Opens a non-blocking UDP socket bound to port on every local address
  // (a port of 0 lets the system choose; port then holds the one bound)
  // and starts an empty monitor list. 0 on success; -1 after printing what
  // failed, with the socket closed.
  int init();
  // Reads one datagram (at most 256 bytes) if one waits; a "(dispinit)"
  // registers its sender. The number of bytes read, 0 or -1 when none.
  int recv_info();
  // Sends the record to that address and port (network byte order). 0 when
  // it went out whole, -1 otherwise.
  int send_info(const dispinfo_t* info, in_addr_t addr, in_port_t port);
  void close_port();

  int socket = -1;
  char host[64] = {};
  int port = 5999;
  char buffer[257] = {};
  struct sockaddr_in sender {};
  std::vector<Monitor> monitors;
};

#endif
