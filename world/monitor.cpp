/*
 * Opens a non-blocking UDP port, records each sender of a "(dispinit)" datagram as a monitor, and
 * sends that monitor the world model as a show packet. init_monitor must run first: it binds the
 * port and polls until a monitor registers, then send_to_monitor fills monitor_info with ball and
 * player positions in network byte order and sends it to the first registered monitor.
 */
#include "world/monitor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/core.h"
#include "world/world.h"

int Port::init() {
  gethostname(host, sizeof host - 1);
  monitors.clear();
  socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (socket < 0) {
    std::fprintf(stderr, "can't open socket.\n");
    return -1;
  }
  // Non-blocking, so recvfrom returns -1 at once when nothing waits, which lets init_monitor poll
  // instead of hang.
  const int flags = fcntl(socket, F_GETFL, 0);
  if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
    std::fprintf(stderr, "can't ioctl on socket.\n");
    close_port();
    return -1;
  }
  struct sockaddr_in local {};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(socket, reinterpret_cast<const struct sockaddr*>(&local), sizeof local) < 0) {
    std::fprintf(stderr, "can't bind local address.\n");
    close_port();
    return -1;
  }
  socklen_t len = sizeof local;
  // Binding to port 0 lets the system choose one; reading the bound address back stores the chosen
  // number in port.
  if (getsockname(socket, reinterpret_cast<struct sockaddr*>(&local), &len) == 0) port = ntohs(local.sin_port);
  return 0;
}

int Port::recv_info() {
  if (socket < 0) return -1;
  socklen_t len = sizeof sender;
  const ssize_t n = recvfrom(socket, buffer, 256, 0, reinterpret_cast<struct sockaddr*>(&sender), &len);
  if (n < 0) return -1;
  // The terminator lets strcmp test the datagram as text; any other message is read and dropped.
  buffer[n] = '\0';
  // A repeated "(dispinit)" from the same sender adds a second entry; init_monitor uses only the
  // first.
  if (std::strcmp(buffer, "(dispinit)") == 0) monitors.push_back({sender.sin_addr.s_addr, sender.sin_port});
  return static_cast<int>(n);
}

int Port::send_info(const dispinfo_t* info, in_addr_t addr, in_port_t to_port) {
  if (socket < 0 || info == nullptr) return -1;
  struct sockaddr_in to {};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = addr;
  to.sin_port = to_port;
  const ssize_t n =
      sendto(socket, info, sizeof(dispinfo_t), 0, reinterpret_cast<const struct sockaddr*>(&to), sizeof to);
  // A partial send counts as failure.
  return n == static_cast<ssize_t>(sizeof(dispinfo_t)) ? 0 : -1;
}

void Port::close_port() {
  if (socket >= 0) close(socket);
  socket = -1;
}

namespace {

// Metres x 16 cut toward zero, as a short in network byte order; values
// beyond the short's range (or not numbers) are held at its ends (0).
int16_t disp_coord(float m) {
  float v = std::trunc(m * 16);
  // Only NaN fails v == v. Example: 1.3 m gives 20.8, cut to 20.
  if (!(v == v)) v = 0;
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(htons(static_cast<uint16_t>(static_cast<int16_t>(v))));
}

int16_t net_short(int v) { return static_cast<int16_t>(htons(static_cast<uint16_t>(static_cast<int16_t>(v)))); }

void fill_player(disp_pos_t* p, const TPlayer& player, int side, int unum) {
  p->enable = net_short(player.know_pos() ? 1 : 0);
  p->side = net_short(side);
  p->unum = net_short(unum);
  // The angle is cut to whole degrees; a non-finite angle is sent as 0.
  p->angle = net_short(static_cast<int>(std::isfinite(player.body_theta) ? player.body_theta : 0));
  p->x = disp_coord(player.pos.x);
  p->y = disp_coord(player.pos.y);
}

}  // namespace

int TWorld_Model::init_monitor(int max_attempts) {
  if (monitor_port.init() != 0) return -1;
  std::printf("wait for a monitor\n");
  std::fflush(stdout);
  // max_attempts of zero or less waits forever; each empty poll sleeps 100 ms, so 50 attempts take
  // about 5 s.
  for (int i = 0; max_attempts <= 0 || i < max_attempts; i++) {
    monitor_port.recv_info();
    if (!monitor_port.monitors.empty()) {
      monitor = monitor_port.monitors.front();
      has_monitor = true;
      return 0;
    }
    usleep(100000);
  }
  return -1;
}

int TWorld_Model::send_to_monitor() {
  if (!has_monitor) return -1;
  // Clearing first leaves every field not set below at zero.
  std::memset(&monitor_info, 0, sizeof monitor_info);
  monitor_info.mode = net_short(DISP_MODE_SHOW);
  disp_showinfo_t& show = monitor_info.body.show;
  show.pmode = 1;
  std::snprintf(show.team[0].name, sizeof show.team[0].name, "%s", "Vostrim");
  std::snprintf(show.team[1].name, sizeof show.team[1].name, "%s", "Opponent");
  show.pos[0].enable = net_short(ball.know_pos() ? 1 : 0);
  show.pos[0].x = disp_coord(ball.pos.x);
  show.pos[0].y = disp_coord(ball.pos.y);
  // Slot 0 is the ball, 1..11 teammates (side 1), 12..22 opponents (side -1), each keeping its
  // number 1..11.
  for (int i = 1; i <= 11; i++) {
    fill_player(&show.pos[i], teammates[i], 1, i);
    fill_player(&show.pos[i + 11], opponents[i], -1, i);
  }
  show.time = net_short(core != nullptr ? core->server_cycle : 0);
  return monitor_port.send_info(&monitor_info, monitor.addr, monitor.port);
}
