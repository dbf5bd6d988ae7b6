// The agent's one UDP connection to the simulation server.
#ifndef FRAME_TRANSFER_H
#define FRAME_TRANSFER_H

#include <netinet/in.h>

// Largest datagram the agent reads from the server, in bytes (without the
// terminating NUL that receive_message appends).
const int MAX_MESSAGE_SIZE = 8592;

class TTransfer {
 public:
  // Host name or dotted IPv4 address of the server. The configuration key
  // "server" writes it; after a successful name lookup it holds the dotted
  // address of the host's first address.
  char host[30] = "localhost";
  // UDP port of the server; the configuration key "port" writes it.
  int port = 6000;
  // The socket descriptor, -1 until init_connection succeeded.
  int socket = -1;
  // Where commands go: the resolved host and the configured port until the
  // server's init reply, then the address and port that reply came from
  // (settle_on_last_sender), which never change again.
  struct sockaddr_in server_addr {};
  // True once the init reply has fixed where the server speaks from.
  bool settled = false;
  // The address and port the server's init reply came from: once settled,
  // the only sender whose datagrams are delivered.
  struct sockaddr_in server_source {};
  // The sender of the datagram that receive_message delivered last.
  struct sockaddr_in last_sender {};
  // When the last datagram that receive_message delivered reached this
  // machine: microseconds of the real-time clock as the kernel stamped it,
  // or as read when it carried no stamp.
  long long last_arrival_us = 0;
  // Datagrams sent whole so far, to whichever address.
  long long sent_count = 0;

  // Resolves host, opens a non-blocking UDP socket that raises SIGIO for this
  // process and binds it to a system-chosen local port. Any failure leaves
  // socket at -1.
  void init_connection();
  // Sends text and its terminating NUL as one datagram. 0 when the whole
  // datagram went out, -1 otherwise.
  int send_message(const char* text);
  // Reads the next non-empty datagram from the server into buffer, which must
  // have room for size + 1 bytes: at most size bytes of text and the NUL
  // appended after them. Empty datagrams and datagrams from anyone but the
  // server are read off the socket and dropped on the way, unseen by the
  // caller. Until settled, the server is any port of the server's host (a
  // server on a loopback address may also answer from 127.0.0.1); once
  // settled, only the address and port of its init reply. Receiving never
  // moves server_addr.
  // Returns 1 when a datagram was delivered, 0 when nothing is waiting
  // (buffer then holds the empty text), -1 on any other error.
  int receive_message(char* buffer, int size);
  // Called once by the handshake on the server's init reply, which the
  // server sends from a socket of its own for this agent: the reply's sender,
  // address and port, becomes where commands go and the only sender heard
  // from now on. Its address may differ from host: a server on this machine
  // answers from 127.0.0.1 whichever loopback address it was reached at.
  void settle_on_last_sender();
  // Sends one display record (sizeof(dispinfo_t) bytes) to the server's
  // address. 0 when it went out whole, -1 otherwise. Nothing calls it.
  int send_to_monitor(const struct dispinfo_t* info);
  // Closes the socket (socket is -1 afterwards).
  void close_connection();
};

// The process-wide connection, created by the entry point before the core.
extern TTransfer* net;

#endif
