// The UDP connection: set-up, NUL-terminated sends, the command address and
// port that the server's init reply fixes, and the datagrams the receive must
// not deliver.

#include "frame/transfer.h"
#include "frame/utils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A UDP socket on a loopback address, standing in for the server (or for a
// stranger).
class Udp_Peer {
 public:
  explicit Udp_Peer(const char* address = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    inet_aton(address, &a.sin_addr);
    bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    socklen_t n = sizeof(a);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
  }
  ~Udp_Peer() {
    if (fd_ >= 0) close(fd_);
  }
  bool bound() const { return bound_; }
  int port() const { return port_; }

  // Sends raw bytes to the agent's socket (found through its local port).
  void send_to(const TTransfer& agent, const std::string& bytes) {
    sockaddr_in local{};
    socklen_t n = sizeof(local);
    getsockname(agent.socket, reinterpret_cast<sockaddr*>(&local), &n);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = local.sin_port;
    inet_aton("127.0.0.1", &to.sin_addr);
    ASSERT_EQ(sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
              static_cast<ssize_t>(bytes.size()));
  }

  // The next datagram, waiting up to a second; empty optional-like flag.
  bool receive(std::string* out, int timeout_ms = 1000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) != 1) return false;
    char buf[10000];
    ssize_t n = recv(fd_, buf, sizeof(buf), 0);
    if (n < 0) return false;
    out->assign(buf, static_cast<size_t>(n));
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  bool bound_ = false;
};

// The dotted address of an interface of this machine outside the loopback
// network; empty when there is none.
std::string non_loopback_address() {
  std::string found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* i = list; i != nullptr && found.empty(); i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
    if ((ntohl(a.s_addr) >> 24) != 127) found = inet_ntoa(a);
  }
  freeifaddrs(list);
  return found;
}

// Waits until the agent's socket has something to read.
void wait_readable(const TTransfer& agent) {
  pollfd p{agent.socket, POLLIN, 0};
  poll(&p, 1, 1000);
}

class Transfer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.bound());
    strcpy(agent.host, "127.0.0.1");
    agent.port = server.port();
    agent.init_connection();
    ASSERT_GE(agent.socket, 0);
  }
  void TearDown() override { agent.close_connection(); }

  // Receives into a buffer of exactly size + 1 bytes, so that a write past
  // its end shows under the address sanitizer.
  int receive(std::string* text, int size = MAX_MESSAGE_SIZE) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 'x');
    int result = agent.receive_message(buffer.data(), size);
    *text = buffer.data();
    return result;
  }

  Udp_Peer server;
  TTransfer agent;
};

TEST(TransferSetup, StartsUnconnectedWithDefaults) {
  TTransfer t;
  EXPECT_EQ(t.socket, -1);
  EXPECT_EQ(t.port, 6000);
  char buffer[16];
  EXPECT_EQ(t.send_message("(bye)"), -1);
  EXPECT_EQ(t.receive_message(buffer, 15), -1);
}

TEST(TransferSetup, ResolvesHostNameToItsDottedAddress) {
  TTransfer t;
  strcpy(t.host, "localhost");
  t.init_connection();
  ASSERT_GE(t.socket, 0);
  in_addr a;
  EXPECT_NE(inet_aton(t.host, &a), 0) << t.host;
  t.close_connection();
  EXPECT_EQ(t.socket, -1);
}

TEST(TransferSetup, UnresolvableHostLeavesNoSocket) {
  TTransfer t;
  strcpy(t.host, "300.1.2.3");
  t.init_connection();
  EXPECT_EQ(t.socket, -1);
  EXPECT_EQ(t.send_message("(init X (version 8.05))"), -1);
}

TEST_F(Transfer, SocketIsNonBlockingSignalDrivenAndOwnedByUs) {
  int flags = fcntl(agent.socket, F_GETFL, 0);
  EXPECT_TRUE(flags & O_NONBLOCK);
  EXPECT_TRUE(flags & O_ASYNC);
  EXPECT_EQ(fcntl(agent.socket, F_GETOWN), getpid());
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_TRUE(sigismember(&mask, SIGIO));
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), server.port());
}

TEST_F(Transfer, SendsTheTextWithItsNul) {
  ASSERT_EQ(agent.send_message("(init Team (version 8.05))"), 0);
  std::string got;
  ASSERT_TRUE(server.receive(&got));
  EXPECT_EQ(got, std::string("(init Team (version 8.05))") + '\0');
  ASSERT_EQ(agent.send_message(""), 0);
  ASSERT_TRUE(server.receive(&got));
  EXPECT_EQ(got, std::string(1, '\0'));
}

TEST_F(Transfer, NothingWaitingGivesZeroAndAnEmptyText) {
  std::string text;
  EXPECT_EQ(receive(&text), 0);
  EXPECT_EQ(text, "");
}

// Before the init reply any port of the server's host is heard, and none
// moves the command port; the reply's port becomes the command port, and from
// then on that port alone is heard: others, the init port included, are
// dropped unread, and nothing moves the command port again.
TEST_F(Transfer, TheInitReplysPortBecomesTheOnlyPortHeard) {
  Udp_Peer answering;  // the server's port for this client
  Udp_Peer stranger;   // another process on the server's host
  std::string text;
  stranger.send_to(agent, "(sense_body 0)");
  wait_readable(agent);
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text, "(sense_body 0)");
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), server.port()) << "only the init reply sets the command port";

  answering.send_to(agent, std::string("(init l 2 before_kick_off)") + '\0');
  wait_readable(agent);
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text, "(init l 2 before_kick_off)");
  agent.settle_on_last_sender();
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port());

  for (Udp_Peer* other : {&stranger, &server}) {
    other->send_to(agent, "(hear 0 referee goal_l_1)");
    other->send_to(agent, "");
  }
  answering.send_to(agent, "(sense_body 1)");
  stranger.send_to(agent, "(fullstate 1)");
  wait_readable(agent);
  usleep(20000);
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text, "(sense_body 1)");
  EXPECT_EQ(receive(&text), 0);
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port()) << "strangers never move the command port";

  ASSERT_EQ(agent.send_message("(move -10 0)"), 0);
  std::string got;
  ASSERT_TRUE(answering.receive(&got));
  EXPECT_EQ(got, std::string("(move -10 0)") + '\0');
  EXPECT_FALSE(server.receive(&got, 100)) << "nothing more goes to the init port";
  EXPECT_FALSE(stranger.receive(&got, 100));
}

// A datagram read late keeps the time it arrived at. The kernel starts
// stamping a little after the socket asked for it (until then the time of
// reading stands in), so a few datagrams may pass first.
TEST_F(Transfer, KeepsTheArrivalTimeOfTheDatagram) {
  bool stamped = false;
  for (int attempt = 0; attempt < 50 && !stamped; ++attempt) {
    server.send_to(agent, std::string("(sense_body 0)") + '\0');
    wait_readable(agent);
    const long long readable_by = wall_clock_us();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text;
    ASSERT_EQ(receive(&text), 1);
    EXPECT_GT(agent.last_arrival_us, readable_by - 1000000);
    EXPECT_LE(agent.last_arrival_us, wall_clock_us());
    stamped = agent.last_arrival_us <= readable_by;
  }
  EXPECT_TRUE(stamped);
}

TEST_F(Transfer, EmptyDatagramsAreSkippedWithoutEndingTheDrain) {
  Udp_Peer answering;
  answering.send_to(agent, "");
  answering.send_to(agent, "");
  answering.send_to(agent, "(sense_body 1)");
  answering.send_to(agent, "(see 1)");
  wait_readable(agent);
  usleep(20000);
  std::string text;
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text, "(sense_body 1)");
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text, "(see 1)");
  EXPECT_EQ(receive(&text), 0);

  answering.send_to(agent, "");
  wait_readable(agent);
  EXPECT_EQ(receive(&text), 0) << "an empty datagram alone delivers nothing";
  EXPECT_EQ(receive(&text), 0);
}

TEST_F(Transfer, DatagramsFromAnotherAddressAreDroppedAndDoNotRedirect) {
  Udp_Peer stranger("127.0.0.2");
  if (!stranger.bound()) GTEST_SKIP() << "no second loopback address here";
  Udp_Peer answering;
  stranger.send_to(agent, "(hear 0 referee goal_l_1)");
  answering.send_to(agent, "(sense_body 3)");
  wait_readable(agent);
  usleep(20000);
  std::string text;
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text, "(sense_body 3)");
  EXPECT_EQ(receive(&text), 0);
  agent.settle_on_last_sender();
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port());

  stranger.send_to(agent, "(see 4)");
  wait_readable(agent);
  EXPECT_EQ(receive(&text), 0);
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port()) << "a stranger never moves the command port";
}

// A server reached through a network address of this machine: a sender on
// the loopback is a stranger there, though the loopback sender 127.0.0.1 is
// taken for a server on a loopback address.
TEST(TransferStranger, LoopbackSenderIsAStrangerToAServerOnANetworkAddress) {
  const std::string network = non_loopback_address();
  if (network.empty()) GTEST_SKIP() << "no address outside the loopback network here";
  Udp_Peer server(network.c_str());
  Udp_Peer answering(network.c_str());
  Udp_Peer stranger("127.0.0.1");
  ASSERT_TRUE(server.bound() && answering.bound() && stranger.bound());
  TTransfer agent;
  strcpy(agent.host, network.c_str());
  agent.port = server.port();
  agent.init_connection();
  ASSERT_GE(agent.socket, 0);
  char buffer[MAX_MESSAGE_SIZE + 1];

  stranger.send_to(agent, "(hear 0 referee goal_l_1)");
  answering.send_to(agent, "(sense_body 3)");
  wait_readable(agent);
  usleep(20000);
  ASSERT_EQ(agent.receive_message(buffer, MAX_MESSAGE_SIZE), 1);
  EXPECT_STREQ(buffer, "(sense_body 3)");
  EXPECT_EQ(agent.receive_message(buffer, MAX_MESSAGE_SIZE), 0);
  agent.settle_on_last_sender();
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port());

  stranger.send_to(agent, "(see 4)");
  wait_readable(agent);
  EXPECT_EQ(agent.receive_message(buffer, MAX_MESSAGE_SIZE), 0);
  EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port()) << "a stranger never moves the command port";
  agent.close_connection();
}

// A server on this machine listens on every address, but answers each
// player from a socket of its own bound to the address its route to the
// player chose, 127.0.0.1, whichever loopback address the player was given
// (a host name may resolve to 127.0.1.1). Its replies are the server's, and
// the commands after the init reply must go to that socket's address and
// port: sent to the configured address they would reach nobody. Once
// settled, the configured address is a stranger like any other sender.
TEST(TransferLoopback, CommandsGoWhereTheServerAnsweredFromAnotherLoopbackAddress) {
  for (const char* given : {"127.0.1.1", "127.0.0.2"}) {
    SCOPED_TRACE(given);
    Udp_Peer server("0.0.0.0");
    Udp_Peer answering("127.0.0.1");
    Udp_Peer given_stranger(given);
    Udp_Peer stranger("127.0.0.1");
    ASSERT_TRUE(server.bound() && answering.bound() && stranger.bound());
    if (!given_stranger.bound()) GTEST_SKIP() << "no loopback address " << given << " here";
    TTransfer agent;
    strcpy(agent.host, given);
    agent.port = server.port();
    agent.init_connection();
    ASSERT_GE(agent.socket, 0);
    ASSERT_EQ(agent.send_message("(init Team (version 8.05))"), 0);
    std::string got;
    ASSERT_TRUE(server.receive(&got));

    answering.send_to(agent, "(init l 2 before_kick_off)");
    wait_readable(agent);
    char buffer[MAX_MESSAGE_SIZE + 1];
    ASSERT_EQ(agent.receive_message(buffer, MAX_MESSAGE_SIZE), 1);
    EXPECT_STREQ(buffer, "(init l 2 before_kick_off)");
    agent.settle_on_last_sender();
    EXPECT_STREQ(inet_ntoa(agent.server_addr.sin_addr), "127.0.0.1");
    EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port());

    for (Udp_Peer* other : {&given_stranger, &stranger, &server}) other->send_to(agent, "(see 4)");
    answering.send_to(agent, "(sense_body 1)");
    wait_readable(agent);
    usleep(20000);
    ASSERT_EQ(agent.receive_message(buffer, MAX_MESSAGE_SIZE), 1);
    EXPECT_STREQ(buffer, "(sense_body 1)");
    EXPECT_EQ(agent.receive_message(buffer, MAX_MESSAGE_SIZE), 0) << "other senders stay strangers";
    EXPECT_STREQ(inet_ntoa(agent.server_addr.sin_addr), "127.0.0.1");
    EXPECT_EQ(ntohs(agent.server_addr.sin_port), answering.port());

    ASSERT_EQ(agent.send_message("(move -10 0)"), 0);
    ASSERT_TRUE(answering.receive(&got)) << "the command did not reach the answering socket";
    EXPECT_EQ(got, std::string("(move -10 0)") + '\0');
    EXPECT_FALSE(server.receive(&got, 100)) << "nothing more goes to the init port";
    EXPECT_FALSE(given_stranger.receive(&got, 100));
    agent.close_connection();
  }
}

TEST_F(Transfer, OverLongDatagramIsCutToTheBufferAndTerminated) {
  Udp_Peer answering;
  std::string big(MAX_MESSAGE_SIZE + 500, 'a');
  answering.send_to(agent, big);
  wait_readable(agent);
  std::string text;
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text.size(), static_cast<size_t>(MAX_MESSAGE_SIZE));

  answering.send_to(agent, std::string(MAX_MESSAGE_SIZE, 'b'));
  wait_readable(agent);
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text.size(), static_cast<size_t>(MAX_MESSAGE_SIZE));

  answering.send_to(agent, "(see 12 ((b) 1 2))");
  wait_readable(agent);
  ASSERT_EQ(receive(&text, 8), 1);
  EXPECT_EQ(text, "(see 12 ");
}

TEST_F(Transfer, TextEndsAtAnEmbeddedNul) {
  Udp_Peer answering;
  answering.send_to(agent, std::string("(see 1)\0garbage", 15));
  wait_readable(agent);
  std::string text;
  ASSERT_EQ(receive(&text), 1);
  EXPECT_EQ(text, "(see 1)");
}

TEST_F(Transfer, ClosedConnectionFails) {
  agent.close_connection();
  EXPECT_EQ(agent.socket, -1);
  EXPECT_EQ(agent.send_message("(bye)"), -1);
  std::string text;
  EXPECT_EQ(receive(&text), -1);
}

}  // namespace
