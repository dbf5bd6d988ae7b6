// Both programs, run as they are, against the scripted server: the
// handshake, the console lines, the shutdown by the silent-server watchdog
// and the ways a handshake fails.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "support/agent_process.h"
#include "support/script_server.h"

namespace {

using script::Agent_Process;
using script::Exit;
using script::Init_Answer;
using script::Options;
using script::Received;
using script::Script_Server;
using script::Temp_Dir;

const std::string kBinDir = AGENT_BIN_DIR;
const std::string kSourceDir = AGENT_SOURCE_DIR;

// With a step of 50 ms the agent ticks every 10 ms and its watchdog fires
// after 1.01 s without a datagram.
const int kAgentStep = 50;
const int kTimeoutMs = 20000;

struct Program {
  const char* name;
  // Console lines of the entry point, from the first one it prints itself
  // up to the wait (the loaders' lines come before them).
  const char* before_init;
  const char* init_line;  // the exact init message
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const Program kGoalie = {"goalie_agent", "****-35\nmutex_init\ninit_handler\ninit\n",
                         "(init Alpha (version 8.05) (goalie))"};
const Program kField = {"field_agent", "(init...\n", "(init Alpha (version 8.05))"};

const char kNoServerLines[] =
    "\nERROR -> You should run soccerserver version 8.xx or later before running the\n"
    "ZarvoVostrim2002 players. Or settings in the 'agent.conf' file is not correct.\n"
    "    ZarvoVostrim2002 team members.\n";

// A working directory with the formation data and an agent.conf that points
// at the server.
class Agent_Dir {
 public:
  explicit Agent_Dir(int port, const std::string& host = "127.0.0.1") {
    dir_.link("data", kSourceDir + "/data");
    dir_.write("agent.conf", "server " + host + "\nport " + std::to_string(port) +
                                 "\nsimulator_step " + std::to_string(kAgentStep) +
                                 "\nteam_name Alpha\n");
  }
  const std::string& path() const { return dir_.path(); }

 private:
  Temp_Dir dir_;
};

// What the program printed after the configuration loader's last line.
std::string after_loaders(const std::string& out) {
  const std::string marker = "file agent.conf opened :\n";
  size_t p = out.find(marker);
  if (p == std::string::npos) return "<no configuration loader line in:\n" + out + ">";
  return out.substr(p + marker.size());
}

class Spine_Test : public ::testing::TestWithParam<Program> {
 protected:
  Exit run(Script_Server& server, const std::string& host = "127.0.0.1") { return run(server.port(), host); }
  Exit run(int port, const std::string& host = "127.0.0.1") {
    Agent_Dir dir(port, host);
    Agent_Process agent(kBinDir + "/" + GetParam().name, {}, dir.path());
    Exit e = agent.wait(kTimeoutMs);
    out = agent.out();
    err = agent.err();
    return e;
  }
  std::string out, err;
};

// The agent reaches the server at the address it was given; the server
// answers from its own port for the agent on 127.0.0.1. Given another
// loopback address, the agent reaches a server that listens on every
// address, as a real one does, and must send everything after the init to
// where the answer came from: to the given address nobody would listen.
TEST_P(Spine_Test, HandshakeThenShutdownWhenTheServerFallsSilent) {
  struct Case {
    const char* host;
    bool init_on_every_address;
  };
  for (const Case& k : {Case{"127.0.0.1", false}, Case{"127.0.0.2", true}}) {
    SCOPED_TRACE(k.host);
    Options options;
    options.silent_after = 10;
    options.see_every = 2;
    options.kick_off_step = 3;
    options.init_on_every_address = k.init_on_every_address;
    Script_Server server(options);
    server.at(4, "(hear %t 140 our 2 \"abcdefghij\")");
    server.at(5, "(hear %t referee play_on)");
    server.start();
    Exit e = run(server, k.host);
    server.stop();

    EXPECT_TRUE(e.exited) << err;
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(after_loaders(out), std::string(GetParam().before_init) + "playing...\n");

    std::vector<Received> got = server.received();
    ASSERT_GE(got.size(), 3u) << "nothing after the init reached the server";
    // The init message with its NUL, to the server's own port.
    EXPECT_EQ(got[0].raw, std::string(GetParam().init_line) + '\0');
    EXPECT_FALSE(got[0].at_client_port);
    // Everything after it goes to the port that answered: the clang request,
    // the move home, and the body commands of play.
    EXPECT_EQ(got[1].raw, std::string("(clang (ver 7 8))") + '\0');
    std::set<std::string> sent;
    for (size_t i = 1; i < got.size(); ++i) {
      EXPECT_TRUE(got[i].at_client_port) << got[i].text();
      EXPECT_EQ(got[i].client, 0) << got[i].text();
      sent.insert(got[i].text().substr(0, got[i].text().find_first_of(" )")));
    }
    EXPECT_TRUE(sent.count("(move")) << "no move home";
    EXPECT_TRUE(sent.count("(dash") || sent.count("(turn")) << "no dash or turn in play";
    EXPECT_EQ(got.back().raw, std::string("(bye)") + '\0');
    EXPECT_TRUE(got.back().at_client_port);
    // The bye came after the server had fallen silent.
    EXPECT_EQ(got.back().step, 10);
    for (const Received& r : got) {
      EXPECT_TRUE(r.nul_terminated()) << r.text();
      EXPECT_FALSE(r.at_foreign);
    }
    EXPECT_EQ(server.client_count(), 1);
  }
}

TEST_P(Spine_Test, NoServerEndsWithTheErrorLinesAndStatus1) {
  // A port nobody listens on.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  Exit e = run(ntohs(a.sin_port));

  EXPECT_TRUE(e.exited) << err;
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(after_loaders(out), std::string(GetParam().before_init) + kNoServerLines);
}

TEST_P(Spine_Test, ServerThatNeverAnswersEndsTheHandshake) {
  Options options;
  options.answer = Init_Answer::NONE;
  Script_Server server(options);
  server.start();
  Exit e = run(server);
  server.stop();

  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(after_loaders(out), std::string(GetParam().before_init) + kNoServerLines);
  std::vector<Received> got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].raw, std::string(GetParam().init_line) + '\0');
}

TEST_P(Spine_Test, ErrorReplyEndsWithStatus1) {
  struct Case {
    Init_Answer answer;
    std::string reply;
  };
  for (const Case& k : {Case{Init_Answer::ERROR, "(error no_more_team_or_player_or_goalie)"},
                        // An init reply without a valid number or side
                        // counts as an error reply.
                        Case{Init_Answer::CUSTOM, "(init l 12 before_kick_off)"},
                        Case{Init_Answer::CUSTOM, "(init x 3 before_kick_off)"}}) {
    Options options;
    options.answer = k.answer;
    options.error_reply = options.custom_reply = k.reply;
    Script_Server server(options);
    server.start();
    Exit e = run(server);
    server.stop();

    EXPECT_TRUE(e.exited) << k.reply;
    EXPECT_EQ(e.status, 1) << k.reply;
    EXPECT_EQ(after_loaders(out),
              std::string(GetParam().before_init) + "\nERROR -> :( Server said '" + k.reply + "'\n");
    // Nothing more than the init.
    EXPECT_EQ(server.received().size(), 1u) << k.reply;
  }
}

TEST_P(Spine_Test, DatagramsFromAForeignHostAreIgnored) {
  Options options;
  options.silent_after = 5;
  // Before the reply, a foreign error and a foreign init reply, and from the
  // server's port messages that are no reply.
  options.foreign_before_reply = {"(error no_more_team_or_player_or_goalie)", "(init r 7 play_on)"};
  options.before_reply = {"(warning message_before_init)", Script_Server::sense_body(0)};
  Script_Server server(options);
  server.start();
  Agent_Dir dir(server.port());
  Agent_Process agent(kBinDir + "/" + GetParam().name, {}, dir.path());
  ASSERT_TRUE(server.wait_until([&] { return server.client_count() == 1 && server.client_step(0) >= 5; },
                                kTimeoutMs));
  // The server is silent now; a foreign host keeps sending. It neither
  // keeps the agent alive nor takes its commands.
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    server.send_foreign(0, Script_Server::sense_body(0));
    ended = server.wait_until(
        [&] {
          std::vector<std::string> t = server.texts(0);
          return !t.empty() && t.back() == "(bye)";
        },
        10);
  }
  Exit e = agent.wait(kTimeoutMs);
  server.stop();

  EXPECT_TRUE(ended);
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(after_loaders(agent.out()), std::string(GetParam().before_init) + "playing...\n");
  std::vector<Received> got = server.received();
  for (const Received& r : got) EXPECT_FALSE(r.at_foreign) << r.text();
  ASSERT_GE(got.size(), 2u);
  EXPECT_TRUE(got.back().at_client_port);
}

INSTANTIATE_TEST_SUITE_P(Programs, Spine_Test, ::testing::Values(kGoalie, kField),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

// The script that starts a team: eleven agents, the goalie first, each
// hand-shaking and ending when the server falls silent. The team name comes
// from agent.conf, or from the script's third argument when one is given.
class Team_Script : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(Team_Script, StartsElevenAgents) {
  const std::string team_argument = GetParam().first;
  const std::string team = GetParam().second;
  Options options;
  options.silent_after = 10;
  Script_Server server(options);
  server.start();
  Temp_Dir dir;
  dir.link("data", kSourceDir + "/data");
  // The script's host and port must win over these (a loopback port where
  // nothing answers).
  dir.write("agent.conf", "simulator_step " + std::to_string(kAgentStep) +
                              "\nteam_name Alpha\nport 1\nserver 127.0.0.1\n");
  std::string env_bin = "AGENT_BIN_DIR=" + kBinDir;
  std::vector<std::string> args = {env_bin, kSourceDir + "/start_team.sh", "127.0.0.1", std::to_string(server.port())};
  if (!team_argument.empty()) args.push_back(team_argument);
  Agent_Process team_script("/usr/bin/env", args, dir.path());
  Exit e = team_script.wait(60000);
  server.stop();

  EXPECT_TRUE(e.exited) << team_script.err();
  EXPECT_EQ(e.status, 0) << team_script.err();
  ASSERT_EQ(server.client_count(), 11) << team_script.out() << team_script.err();
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(server.client_unum(i), i + 1);
    EXPECT_EQ(server.client_side(i), 'l');
    std::vector<std::string> texts = server.texts(i);
    ASSERT_GE(texts.size(), 3u) << i;
    EXPECT_EQ(texts.front(), "(init " + team + " (version 8.05)" + (i == 0 ? " (goalie))" : ")"));
    EXPECT_EQ(texts[1], "(clang (ver 7 8))");
    EXPECT_EQ(texts.back(), "(bye)");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, Team_Script,
                         ::testing::Values(std::make_pair(std::string(), std::string("Alpha")),
                                           std::make_pair(std::string("Beta-2_x"), std::string("Beta-2_x"))),
                         [](const ::testing::TestParamInfo<std::pair<std::string, std::string>>& info) {
                           return info.param.first.empty() ? std::string("FromConfiguration")
                                                           : std::string("FromArgument");
                         });

// The scripted server itself, seen from a plain UDP client.
TEST(Script_Server_Test, AnswersFromAPortOfItsOwnAndRecordsEverything) {
  Options options;
  options.step_ms = 10;
  options.kick_off_step = 2;
  Script_Server server(options);
  server.at(3, "(see %t ((b) 10 0))");
  server.start();

  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(server.port()));
  to.sin_addr.s_addr = inet_addr("127.0.0.1");
  const char init[] = "(init Beta (version 8.05) (goalie))";
  ::sendto(fd, init, sizeof init, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);

  auto next = [&](sockaddr_in* from) -> std::string {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return "";
    char buffer[9000];
    socklen_t len = sizeof *from;
    ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(from), &len);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  };
  sockaddr_in from{};
  EXPECT_EQ(next(&from), std::string("(init l 1 before_kick_off)") + '\0');
  EXPECT_NE(ntohs(from.sin_port), server.port());
  EXPECT_EQ(ntohs(from.sin_port), server.client_port(0));
  for (const std::string& m : Script_Server::server_param_messages()) EXPECT_EQ(next(&from), m + '\0');

  std::vector<std::string> got;
  for (int i = 0; i < 6; ++i) got.push_back(next(&from).c_str());
  EXPECT_EQ(got[0], Script_Server::sense_body(0));                 // step 1
  EXPECT_EQ(got[1], Script_Server::sense_body(0));                 // step 2
  EXPECT_EQ(got[2], "(hear 0 referee kick_off_l)");
  EXPECT_EQ(got[3], Script_Server::sense_body(1));                 // step 3
  EXPECT_EQ(got[4], "(see 1 ((b) 10 0))");
  EXPECT_EQ(got[5], Script_Server::sense_body(2));                 // step 4

  const char clang[] = "(clang (ver 7 8))";
  ::sendto(fd, clang, sizeof clang, 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
  // Steps go on meanwhile; the answer comes among them.
  std::string answer = "-";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answer.empty() && answer.compare(0, 3, "(ok") != 0 && std::chrono::steady_clock::now() < deadline)
    answer = next(&from).c_str();
  EXPECT_EQ(answer, "(ok clang (ver 7 8))");
  ::close(fd);
  server.stop();

  std::vector<Received> r = server.received();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].raw, std::string(init, sizeof init));
  EXPECT_FALSE(r[0].at_client_port);
  EXPECT_TRUE(r[1].at_client_port);
  EXPECT_TRUE(r[1].nul_terminated());
  EXPECT_EQ(server.client_unum(0), 1);
}

}  // namespace
