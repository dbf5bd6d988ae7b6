#ifndef TESTS_SUPPORT_SCRIPT_SERVER_H
#define TESTS_SUPPORT_SCRIPT_SERVER_H

// A scripted stand-in for the soccer simulation server, speaking the
// protocol-8 text protocol over loopback UDP.
//
// It listens on a port of its own (port()), on 127.0.0.1 or, like a real
// server, on every address (Options::init_on_every_address); every
// "(init ...)" datagram that arrives there makes a new client, which gets a
// socket and port of its own on 127.0.0.1: the init reply and everything
// after it go out from that port, as a real server does. From then on, once
// per step, the client gets a sense_body message and whatever the script
// holds for that step (see, hear, referee messages). Every datagram that any client sends, to any of the server's
// ports, is recorded byte for byte.
//
// The message texts copy what a real server sends (see
// server_param_messages(), sense_body(), see()).

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace script {

// One datagram an agent sent to the server.
struct Received {
  std::string raw;            // every byte as it arrived
  int client = -1;            // index of the sending client (order of init), -1 unknown
  bool at_client_port = false;  // arrived at the client's own port, not at the init port
  bool at_foreign = false;    // arrived at the foreign socket (see send_foreign)
  bool at_stranger = false;   // arrived at the stranger's socket (see send_stranger)
  int step = 0;               // the client's step at arrival (0 before its first step)
  long long arrival_us = 0;   // when the kernel received it (microseconds)

  // The text before the first NUL (the whole datagram when it has none).
  std::string text() const { return raw.substr(0, raw.find('\0')); }
  // Exactly one NUL, as the last byte.
  bool nul_terminated() const {
    return !raw.empty() && raw.find('\0') == raw.size() - 1;
  }
};

enum class Init_Answer {
  ACCEPT,   // "(init SIDE UNUM before_kick_off)" from the client's own port
  ERROR,    // error_reply from the init port
  CUSTOM,   // custom_reply from the client's own port, and nothing more
  NONE      // no answer at all
};

struct Options {
  int step_ms = 20;               // length of one server step
  Init_Answer answer = Init_Answer::ACCEPT;
  std::string error_reply = "(error no_more_team_or_player_or_goalie)";
  std::string custom_reply;
  // Sent from the client's own port right before the init reply.
  std::vector<std::string> before_reply;
  // Sent from the foreign address right before the init reply.
  std::vector<std::string> foreign_before_reply;
  // Sent from the stranger's port right before the init reply.
  std::vector<std::string> stranger_before_reply;
  // After this many steps a client gets nothing more (-1: never).
  int silent_after = -1;
  // After the init reply: server_param, player_param and player_type
  // messages, as a real server sends them.
  bool send_params = true;
  // Step at which the referee kicks off (-1: never); the game clock of the
  // sense_body and see messages runs from then on, it stays 0 before.
  int kick_off_step = -1;
  // Send a see message every this many steps (0: only scripted ones).
  int see_every = 0;
  // The init port listens on every address (0.0.0.0), so that an agent may
  // reach it at any loopback address; each client's own socket stays on
  // 127.0.0.1 and answers the init from there, as a real server on this
  // machine answers a player whichever address the player sent to.
  bool init_on_every_address = false;
  // From step wait_for_decision_from on (-1: never), the server leaves a
  // step of client wait_for_decision_client only once the test has said
  // that the client decided in it and the server has read every datagram
  // the client sent by then (decided()), or decision_wait_ms after the step
  // was due; the next step then comes step_ms later. A test that runs an
  // agent in its own process so judges what the agent does in each step,
  // not whether a loaded machine ran it in time.
  int wait_for_decision_from = -1;
  int wait_for_decision_client = -1;
  int decision_wait_ms = 2000;
};

class Script_Server {
 public:
  explicit Script_Server(Options options = Options());
  ~Script_Server();
  Script_Server(const Script_Server&) = delete;
  Script_Server& operator=(const Script_Server&) = delete;

  // The port agents send their init to (on 127.0.0.1, or on every address
  // with Options::init_on_every_address).
  int port() const { return init_port_; }

  // Adds a message for step `step` of client `client` (-1: every client).
  // "%t" in the text is replaced by the client's game time.
  void at(int step, const std::string& text, int client = -1);
  // Adds a datagram for step `step` that goes out byte for byte as given:
  // no "%t" replacement and no NUL appended (it may be empty, hold NULs or
  // exceed any size the agent reads).
  void at_raw(int step, const std::string& bytes, int client = -1);

  void start();
  void stop();

  // Sends a datagram to client `client` from the foreign address 127.0.0.2,
  // which is not the server's address.
  void send_foreign(int client, const std::string& text);
  // Sends a datagram to client `client` from its own port, now.
  void send_now(int client, const std::string& text);
  // Sends bytes as one datagram, as they are (no NUL appended), to client
  // `client` from the stranger's port: a port of the server's own address
  // 127.0.0.1 that is none of the server's, as another process on the
  // server's machine would.
  void send_stranger(int client, const std::string& bytes);
  // Client `client` has decided in its current step, having sent `sent`
  // datagrams in all, to any of the server's ports (see
  // Options::wait_for_decision_from). Loopback may hand a datagram to its
  // receiver after the sender has gone on, so the server counts them.
  void decided(int client, long long sent);

  std::vector<Received> received() const;
  // Texts of the datagrams client `client` sent, in arrival order.
  std::vector<std::string> texts(int client) const;
  int client_count() const;
  int client_unum(int client) const;
  char client_side(int client) const;
  int client_port(int client) const;
  int client_step(int client) const;

  // Waits until pred holds (tested whenever something arrives and at every
  // step) or timeout_ms has passed; returns pred's last value.
  bool wait_until(const std::function<bool()>& pred, int timeout_ms) const;

  // Real-server message texts.
  static std::string sense_body(int time);
  static std::string see(int time);
  static const std::vector<std::string>& server_param_messages();

 private:
  struct Client {
    sockaddr_in addr{};
    int fd = -1;
    int port = 0;
    std::string team;
    bool goalie = false;
    char side = 'l';
    int unum = 0;
    int step = 0;
    int decided_step = -1;  // the last step it decided in
    long long decided_sent = 0;  // datagrams it had sent by then
    long long received = 0;  // datagrams read from it, at any port
    bool accepted = false;
    bool gone = false;   // said bye
  };
  struct Scripted {
    int step;
    int client;
    std::string text;
    bool raw = false;  // sent as it is (see at_raw)
  };

  void run();
  void handle_readable(int fd);
  void handle_init(const std::string& text, const sockaddr_in& from);
  void do_step();
  // Whether the step waits for a decision (see wait_for_decision_from).
  bool waits_for_decision() const;
  void send_from(int fd, const sockaddr_in& to, const std::string& text);
  void send_raw_from(int fd, const sockaddr_in& to, const std::string& bytes);
  int client_of(const sockaddr_in& from) const;
  int game_time(const Client& c) const;

  Options options_;
  int init_fd_ = -1;
  int init_port_ = 0;
  int foreign_fd_ = -1;
  int stranger_fd_ = -1;
  std::vector<Client> clients_;
  std::vector<Scripted> script_;
  std::vector<Received> received_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::atomic<bool> running_{false};
  std::thread thread_;
  int wake_pipe_[2] = {-1, -1};
};

// A client that sends "(init TEAM (version 8.05))" to the server and never
// reads: it takes the lowest free uniform number of its team, so that an
// agent started after it plays the next one.
class Init_Only_Client {
 public:
  Init_Only_Client(int server_port, const std::string& team);
  ~Init_Only_Client();
  Init_Only_Client(const Init_Only_Client&) = delete;
  Init_Only_Client& operator=(const Init_Only_Client&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace script

#endif
