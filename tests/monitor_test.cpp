// The monitor output: a port that cannot be opened is an error for the
// caller, not the end of the process; a registered monitor receives the
// agent's view as a show record.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "frame/core.h"
#include "support/core_fixture.h"

namespace {

using script::Player_Fixture;

// A UDP socket bound to a system-chosen loopback port.
struct Udp {
  Udp() {
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Udp() { close(fd); }
  int fd = -1;
  int port = 0;
};

using Monitor = Player_Fixture;

TEST_F(Monitor, PortInUseIsAnError) {
  Udp taken;
  map->monitor_port.port = taken.port;
  testing::internal::CaptureStderr();
  EXPECT_EQ(map->init_monitor(1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't bind local address.\n");
  EXPECT_EQ(map->monitor_port.socket, -1);
  EXPECT_EQ(map->send_to_monitor(), -1);  // nothing registered
}

TEST_F(Monitor, NoMonitorComesWithinTheAttempts) {
  map->monitor_port.port = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(map->init_monitor(2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "wait for a monitor\n");
  map->monitor_port.close_port();
}

TEST_F(Monitor, RegisteredMonitorGetsAShowRecord) {
  // A free port number for the agent's side.
  int agent_port;
  {
    Udp probe;
    agent_port = probe.port;
  }
  map->monitor_port.port = agent_port;
  Udp monitor;
  std::atomic<bool> stop{false};
  std::thread registrar([&] {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(agent_port));
    while (!stop) {
      sendto(monitor.fd, "(dispinit)", 10, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      usleep(20000);
    }
  });
  testing::internal::CaptureStdout();
  const int opened = map->init_monitor(50);
  testing::internal::GetCapturedStdout();
  stop = true;
  registrar.join();
  ASSERT_EQ(opened, 0);

  c->server_cycle = 321;
  map->ball.pos = TPoint(-10.99f, 3.5f);
  map->ball.pos_chance = 1;
  map->opponents[4].pos = TPoint(20.07f, -7.5f);
  map->opponents[4].pos_chance = 1;
  ASSERT_EQ(map->send_to_monitor(), 0);

  dispinfo_t got;
  ssize_t n;
  do {
    n = recv(monitor.fd, &got, sizeof got, 0);
  } while (n == 10);  // a registration bounced back cannot happen, but skip short datagrams
  ASSERT_EQ(n, 2052);
  EXPECT_EQ(ntohs(got.mode), 1);
  const disp_showinfo_t& show = got.body.show;
  EXPECT_EQ(show.pmode, 1);
  EXPECT_STREQ(show.team[0].name, "Vostrim");
  EXPECT_STREQ(show.team[1].name, "Opponent");
  EXPECT_EQ(static_cast<int16_t>(ntohs(show.pos[0].x)), -175);  // -10.99 x 16 cut toward zero
  EXPECT_EQ(static_cast<int16_t>(ntohs(show.pos[0].y)), 56);
  const disp_pos_t& opp = show.pos[11 + 4];
  EXPECT_EQ(static_cast<int16_t>(ntohs(opp.side)), -1);
  EXPECT_EQ(ntohs(opp.unum), 4);
  EXPECT_EQ(static_cast<int16_t>(ntohs(opp.x)), 321);
  EXPECT_EQ(static_cast<int16_t>(ntohs(opp.y)), -120);
  EXPECT_EQ(ntohs(show.time), 321);
  map->monitor_port.close_port();
}

}  // namespace
