/*
 * Runs a scripted simulation server on loopback UDP for agent tests. start launches a thread that
 * polls a wake-up pipe, the init socket, a foreign and a stranger socket, and one socket per
 * client. An init creates a client with its own port, side and number. Each step tick sends every
 * accepted client a sense_body, optional sights and the script entries due at its step. Test
 * threads add entries, inject messages and read what arrived under the same mutex; a step can be
 * held back until the test reports the agent's decision.
 */
#include "support/script_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace script {

#include "support/server_params.inc"

namespace {

// Binds a nonblocking UDP socket to a kernel-chosen port on address, returns that port through
// *port, and throws when socket or bind fails.
int open_udp(const char* address, int* port) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("script server: socket failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = 0;
  a.sin_addr.s_addr = ::inet_addr(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    throw std::runtime_error(std::string("script server: bind failed on ") + address);
  }
  // Port 0 let the kernel pick a free port, so the actual port is read back here.
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The kernel stamps every datagram with its arrival, which a busy server
  // thread would otherwise read late.
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
  return fd;
}

// Clients are told apart by address and port only.
bool same_address(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// The search resumes after each replacement, so the replacement text is never scanned again: "%t
// %t" with "12" gives "12 12".
void replace_all(std::string& s, const std::string& what, const std::string& with) {
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size()))
    s.replace(p, what.size(), with);
}

// The words of "(init TEAM (version V) (goalie))".
bool parse_init(const std::string& text, std::string* team, bool* goalie) {
  // Only the first word is taken, up to a space or ')': "(init Alpha (version 8))" gives team
  // Alpha. An empty name fails, and goalie is set when "(goalie)" appears anywhere.
  if (text.compare(0, 6, "(init ") != 0) return false;
  size_t end = text.find(' ', 6);
  if (end == std::string::npos) end = text.find(')', 6);
  if (end == std::string::npos || end == 6) return false;
  *team = text.substr(6, end - 6);
  *goalie = text.find("(goalie)") != std::string::npos;
  return true;
}

}  // namespace

Script_Server::Script_Server(Options options) : options_(std::move(options)) {
  init_fd_ = open_udp(options_.init_on_every_address ? "0.0.0.0" : "127.0.0.1", &init_port_);
  int foreign_port = 0;
  foreign_fd_ = open_udp("127.0.0.2", &foreign_port);
  int stranger_port = 0;
  stranger_fd_ = open_udp("127.0.0.1", &stranger_port);
  if (::pipe2(wake_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("script server: pipe failed");
}

// stop joins the thread first, so no socket is closed while it is being polled.
Script_Server::~Script_Server() {
  stop();
  ::close(init_fd_);
  ::close(foreign_fd_);
  ::close(stranger_fd_);
  for (Client& c : clients_)
    if (c.fd >= 0) ::close(c.fd);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
}

// A negative client sends the entry to every client; step 0 entries go out when a client is
// accepted.
void Script_Server::at(int step, const std::string& text, int client) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back({step, client, text});
}

// Raw entries go out byte for byte, with no NUL appended and no %t substitution.
void Script_Server::at_raw(int step, const std::string& bytes, int client) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back({step, client, bytes, true});
}

void Script_Server::start() {
  // A second start does nothing.
  if (running_.exchange(true)) return;
  thread_ = std::thread([this] { run(); });
}

void Script_Server::stop() {
  // The pipe byte ends the thread's poll at once instead of at the next step deadline.
  if (!running_.exchange(false)) return;
  char c = 0;
  if (::write(wake_pipe_[1], &c, 1) < 0) { /* the thread also wakes at the next step */ }
  thread_.join();
}

void Script_Server::send_from(int fd, const sockaddr_in& to, const std::string& text) {
  // A real server terminates its messages with a NUL as well.
  ::sendto(fd, text.c_str(), text.size() + 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void Script_Server::send_raw_from(int fd, const sockaddr_in& to, const std::string& bytes) {
  ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void Script_Server::send_foreign(int client, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  send_from(foreign_fd_, clients_.at(client).addr, text);
}

void Script_Server::send_stranger(int client, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  send_raw_from(stranger_fd_, clients_.at(client).addr, bytes);
}

// Sent at once from the client's own port, outside the step schedule.
void Script_Server::send_now(int client, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Client& c = clients_.at(client);
  send_from(c.fd, c.addr, text);
}

int Script_Server::client_of(const sockaddr_in& from) const {
  for (size_t i = 0; i < clients_.size(); ++i)
    if (same_address(clients_[i].addr, from)) return static_cast<int>(i);
  return -1;
}

// Game time stays 0 up to the kick-off step and then counts the steps after it: with kick_off_step
// 5, step 8 gives 3. A negative kick_off_step keeps it 0.
int Script_Server::game_time(const Client& c) const {
  if (options_.kick_off_step < 0 || c.step <= options_.kick_off_step) return 0;
  return c.step - options_.kick_off_step;
}

void Script_Server::handle_init(const std::string& text, const sockaddr_in& from) {
  std::string team;
  bool goalie = false;
  if (!parse_init(text, &team, &goalie)) return;

  Client c;
  c.addr = from;
  c.team = team;
  c.goalie = goalie;
  // Every init, even one that is refused, gets its own port, and the replies come from it.
  c.fd = open_udp("127.0.0.1", &c.port);

  // Side by team (first team left, second right), the lowest free number.
  char side = 0;
  // A team that already has an accepted player keeps that player's side.
  for (const Client& o : clients_)
    if (o.accepted && o.team == team) side = o.side;
  if (side == 0) {
    bool left_taken = false, right_taken = false;
    for (const Client& o : clients_) {
      if (!o.accepted) continue;
      if (o.side == 'l') left_taken = true;
      if (o.side == 'r') right_taken = true;
    }
    // A third team gets side 0 and so no number, which ACCEPT then refuses.
    side = !left_taken ? 'l' : (!right_taken ? 'r' : 0);
  }
  int unum = 0;
  if (side != 0) {
    // Takes the lowest number from 1 to 11 not held by an accepted player of the side; it stays 0
    // when all eleven are taken.
    for (int u = 1; u <= 11 && unum == 0; ++u) {
      bool used = false;
      for (const Client& o : clients_)
        if (o.accepted && o.side == side && o.unum == u) used = true;
      if (!used) unum = u;
    }
  }
  c.side = side;
  c.unum = unum;

  for (const std::string& m : options_.foreign_before_reply) send_from(foreign_fd_, from, m);
  for (const std::string& m : options_.stranger_before_reply) send_from(stranger_fd_, from, m);
  for (const std::string& m : options_.before_reply) send_from(c.fd, from, m);

  switch (options_.answer) {
    case Init_Answer::ACCEPT:
      // A full team, or one without a side, gets the error reply from the init port.
      if (unum == 0) {
        send_from(init_fd_, from, options_.error_reply);
        break;
      }
      c.accepted = true;
      send_from(c.fd, from,
                std::string("(init ") + side + " " + std::to_string(unum) + " before_kick_off)");
      if (options_.send_params)
        for (const char* m : kParamMessages) send_from(c.fd, from, m);
      break;
    case Init_Answer::ERROR:
      send_from(init_fd_, from, options_.error_reply);
      break;
    case Init_Answer::CUSTOM:
      send_from(c.fd, from, options_.custom_reply);
      break;
    case Init_Answer::NONE:
      break;
  }
  // The client is recorded even when it is refused or gets no answer, so its later datagrams count
  // to it and it never starts init again.
  clients_.push_back(c);
  if (c.accepted) {
    int index = static_cast<int>(clients_.size()) - 1;
    // do_step only sends from step 1 on, so step 0 entries go out here, right after the accept and
    // the parameters.
    for (const Scripted& s : script_)
      if (s.step == 0 && (s.client < 0 || s.client == index)) {
        if (s.raw)
          send_raw_from(c.fd, from, s.text);
        else
          send_from(c.fd, from, s.text);
      }
  }
}

// Reads until recvmsg fails on the nonblocking socket, so one wake-up of the poll drains every
// queued datagram.
void Script_Server::handle_readable(int fd) {
  char buffer[65536];
  for (;;) {
    sockaddr_in from{};
    iovec data{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timeval))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(fd, &message, 0);
    if (n < 0) return;
    Received r;
    r.raw.assign(buffer, static_cast<size_t>(n));
    // The timestamp enabled in open_udp gives the kernel's arrival time; arrival_us keeps its
    // default when no stamp is attached.
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMP) {
        timeval stamp;
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        r.arrival_us = static_cast<long long>(stamp.tv_sec) * 1000000 + stamp.tv_usec;
      }
    }
    r.client = client_of(from);
    r.at_foreign = fd == foreign_fd_;
    r.at_stranger = fd == stranger_fd_;
    for (const Client& c : clients_)
      if (c.fd == fd) r.at_client_port = true;
    const std::string text = r.text();
    if (fd == init_fd_) {
      // An init from a new address makes a new client (also when it is
      // refused), which the datagram is then counted to.
      if (r.client < 0) {
        handle_init(text, from);
        r.client = client_of(from);
      }
      if (r.client >= 0) {
        r.step = clients_[r.client].step;
        ++clients_[r.client].received;
      }
      received_.push_back(r);
      continue;
    }
    // step records the client's step at the moment the datagram is read.
    if (r.client >= 0) {
      r.step = clients_[r.client].step;
      ++clients_[r.client].received;
    }
    received_.push_back(r);
    // Only datagrams that come from a known client to a client port get an answer.
    if (!r.at_client_port || r.client < 0) continue;
    Client& c = clients_[r.client];
    // A datagram sent to another client's port is recorded but not answered.
    if (c.fd != fd) continue;
    // Only an accepted client gets the clang reply; a bye marks the client gone, so do_step skips
    // it from then on.
    if (text.compare(0, 6, "(clang") == 0 && c.accepted) {
      send_from(c.fd, c.addr, "(ok clang (ver 7 8))");
    } else if (text == "(bye)") {
      c.gone = true;
    }
  }
}

// Each accepted client that has not left moves one step. It gets a sense_body with its game time,
// the kick-off whistle at that step, a sight every see_every steps, and the script entries due,
// with %t replaced by the game time.
void Script_Server::do_step() {
  for (size_t i = 0; i < clients_.size(); ++i) {
    Client& c = clients_[i];
    if (!c.accepted || c.gone) continue;
    // Past silent_after a client stops advancing and hears nothing more.
    if (options_.silent_after >= 0 && c.step >= options_.silent_after) continue;
    c.step += 1;
    int t = game_time(c);
    send_from(c.fd, c.addr, sense_body(t));
    if (c.step == options_.kick_off_step)
      send_from(c.fd, c.addr, "(hear 0 referee kick_off_l)");
    if (options_.see_every > 0 && c.step % options_.see_every == 0)
      send_from(c.fd, c.addr, see(t));
    for (const Scripted& s : script_) {
      if (s.step != c.step || (s.client >= 0 && s.client != static_cast<int>(i))) continue;
      if (s.raw) {
        send_raw_from(c.fd, c.addr, s.text);
        continue;
      }
      std::string text = s.text;
      replace_all(text, "%t", std::to_string(t));
      send_from(c.fd, c.addr, text);
    }
  }
}

// True while the chosen client, from wait_for_decision_from on, has not reported a decision for
// its current step, or fewer of its datagrams have arrived than the decision counted. False when
// waiting is off or that client does not exist yet.
bool Script_Server::waits_for_decision() const {
  const int i = options_.wait_for_decision_client;
  if (options_.wait_for_decision_from < 0 || i < 0 || i >= static_cast<int>(clients_.size())) return false;
  const Client& c = clients_[i];
  return c.accepted && !c.gone && c.step >= options_.wait_for_decision_from &&
         (c.decided_step != c.step || c.received < c.decided_sent);
}

// sent is compared with the total count of datagrams received from this client, init included.
void Script_Server::decided(int client, long long sent) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Client& c = clients_.at(client);
    c.decided_step = c.step;
    c.decided_sent = sent;
  }
  // Wake the server thread from its wait.
  const char byte = 0;
  if (::write(wake_pipe_[1], &byte, 1) < 0) { /* the thread also wakes when its wait is over */ }
}

// The poll set is rebuilt under the lock each loop, because handle_init can add client sockets
// between loops.
void Script_Server::run() {
  using clock = std::chrono::steady_clock;
  const auto step_length = std::chrono::milliseconds(options_.step_ms);
  auto next_step = clock::now() + step_length;
  while (running_) {
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fds.push_back({wake_pipe_[0], POLLIN, 0});
      fds.push_back({init_fd_, POLLIN, 0});
      fds.push_back({foreign_fd_, POLLIN, 0});
      fds.push_back({stranger_fd_, POLLIN, 0});
      for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_step - clock::now());
    // An overdue step polls with timeout 0 and reads what is already there.
    int timeout = wait.count() < 0 ? 0 : static_cast<int>(wait.count());
    {
      // Waiting for a decision: poll until something arrives (or the wait
      // is over), not in a busy loop.
      std::lock_guard<std::mutex> lock(mutex_);
      // A due step that is held for a decision polls until the end of the extra decision_wait_ms:
      // with 50 ms and the step due 10 ms ago, it waits 40 ms.
      if (timeout == 0 && waits_for_decision()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            next_step + std::chrono::milliseconds(options_.decision_wait_ms) - clock::now());
        timeout = left.count() < 1 ? 0 : static_cast<int>(left.count());
      }
    }
    int ready = ::poll(fds.data(), fds.size(), timeout);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // What arrived before the stop is still read: an agent's last
      // datagram (its bye) may be waiting beside the wake-up.
      if (ready > 0 && (fds[0].revents & POLLIN)) {
        char wake[64];
        if (::read(wake_pipe_[0], wake, sizeof wake) < 0) { /* nothing to take */ }
      }
      if (ready > 0)
        for (size_t i = 1; i < fds.size(); ++i)
          if (fds[i].revents & POLLIN) handle_readable(fds[i].fd);
      if (!running_) break;
      const auto now = clock::now();
      if (now >= next_step) {
        // A silent agent delays the step by at most decision_wait_ms.
        if (!waits_for_decision() || now >= next_step + std::chrono::milliseconds(options_.decision_wait_ms)) {
          do_step();
          // A step that waited for a decision, or that this thread ran
          // late, is followed by a whole step, not by a burst of steps that
          // catch up with the clock.
          next_step = options_.wait_for_decision_from >= 0 ? now + step_length : next_step + step_length;
        }
      }
    }
    // wait_until waiters recheck their predicate after every loop.
    changed_.notify_all();
  }
  changed_.notify_all();
}

// Returns a copy, so the caller can read it without the lock.
std::vector<Received> Script_Server::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<std::string> Script_Server::texts(int client) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const Received& r : received_)
    if (r.client == client) out.push_back(r.text());
  return out;
}

int Script_Server::client_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(clients_.size());
}

int Script_Server::client_unum(int client) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clients_.at(client).unum;
}

char Script_Server::client_side(int client) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clients_.at(client).side;
}

int Script_Server::client_port(int client) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clients_.at(client).port;
}

int Script_Server::client_step(int client) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clients_.at(client).step;
}

// pred runs without the lock, so it can use the locking accessors. The 5 ms cap rechecks it even
// without a notification, and it is checked once more at the deadline.
bool Script_Server::wait_until(const std::function<bool()>& pred, int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline) return pred();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(5));
  }
  return true;
}

// A fixed body at rest with full stamina; only the time changes.
std::string Script_Server::sense_body(int time) {
  return "(sense_body " + std::to_string(time) +
         " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0)"
         " (turn 0) (say 0) (turn_neck 0) (catch 0) (move 1) (change_view 0)"
         " (arm (movable 0) (expires 0) (target 0 0) (count 0)) (focus (target none) (count 0))"
         " (tackle (expires 0) (count 0)))";
}

// A fixed sight; only the time changes.
std::string Script_Server::see(int time) {
  return "(see " + std::to_string(time) +
         " ((f c) 11.4 25 0 0) ((f r t) 69.4 -25) ((f r b) 73.7 32) ((f g r b) 64.1 11)"
         " ((g r) 62.8 4) ((f g r t) 62.8 -2) ((f p r b) 52.5 28) ((f p r c) 46.5 6)"
         " ((f p r t) 48.9 -18) ((f t r 30) 53 -40) ((f t r 40) 60.9 -34) ((f t r 50) 69.4 -30)"
         " ((f b r 40) 66.7 41) ((f b r 50) 74.4 36) ((f r 0) 68 4) ((f r t 10) 68 -4)"
         " ((f r t 20) 69.4 -13) ((f r t 30) 72.2 -20) ((f r b 10) 69.4 12) ((f r b 20) 72.2 20)"
         " ((f r b 30) 75.9 27) ((b) 11 25 0 0) ((p \"Alpha\" 1 goalie) 0.6 -39 0 0 0 0)"
         " ((p \"Beta\" 1) 16.4 -6 0 0 0 0) ((l r) 62.8 90))";
}

// Built once from the same messages that an accepted client receives.
const std::vector<std::string>& Script_Server::server_param_messages() {
  static const std::vector<std::string> messages(std::begin(kParamMessages), std::end(kParamMessages));
  return messages;
}

// Sends one init to the server's loopback port and reads nothing; the socket stays open until
// destruction.
Init_Only_Client::Init_Only_Client(int server_port, const std::string& team) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(server_port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string init = "(init " + team + " (version 8.05))";
  ::sendto(fd_, init.c_str(), init.size() + 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

Init_Only_Client::~Init_Only_Client() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace script
