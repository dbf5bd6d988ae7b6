// The coach language through the real simulation server named by
// AGENT_SIM_SERVER. An online coach of the test's own says every example
// message before the kick-off (no message window limits it then); two
// players of its team, one for versions 7 to 8 and one for version 8 alone,
// hear the server's re-prints, and our parser reads each into a tree whose
// printed form is what the coach said, up to the server's re-print quirks.
// Messages the server refuses reach no one. Skipped without AGENT_SIM_SERVER.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clang/clang.h"
#include "support/agent_process.h"
#include "support/real_client.h"
#include "support/real_server.h"

namespace {

using real::Client;
using script::Agent_Process;
using script::Temp_Dir;
using Clock = std::chrono::steady_clock;

const char kTeam[] = "ClangTest";

struct Said {
  const char* text;
  bool accepted;  // by the server
  bool for_ver8;  // heard as it is (not as unsupported) by a version-8 player
};

const Said kSaid[] = {
    {"(meta (ver 8))", true, false},
    {"(freeform \"hold the line\")", true, true},
    {"(info (100 (bpos (quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))) (do opp {9} (bto (pt 52.5 0) {s p}))))",
     true, false},
    {"(advice (50 (and (bowner our {0}) (playm fk_our)) (do our {7 8} (bto {9}) (mark {5})) (dont our {2} (markl "
     "(pt ball)))) (clear))",
     true, false},
    {"(info (30 (ppos opp {0} 3 11 (arc (pt -52.5 0) 0 20 -90 180)) (do our {2 3} (oline (pt -35 0)) (htype -1))))",
     true, false},
    {"(define (definec \"Attack\" (and (bpos (rec (pt 0 -34) (pt 52.5 34))) (not (bowner opp {0})))))", true, true},
    {"(define (definer \"Box\" (reg (tri (pt 36 -20) (pt 52.5 -20) (pt 52.5 0)) (null) \"Wing\")))", true, true},
    {"(define (definea \"Give\" (pass {10 11})) (defined \"Go\" (do our {9} (dribble ((pt ball) + (pt 10 0))))))", true,
     true},
    {"(define (definerule Press direc ((and \"Attack\" (unum X {9 10}) (3000 > time)) (do our {X} (shoot) (hold)) "
     "(dont our {X} \"Give\"))))",
     true, true},
    {"(define (definerule Shape model ((playm bko) ((our_goals >= 1) (do our {0} (home (pt our 1)) (clear "
     "\"Box\"))) Press (Wide Deep))))",
     true, true},
    {"(define (definerule Combo direc (Press Shape)))", true, true},
    {"(define (definer \"Mid\" ((pt 1.50e1 -2) + (pt opp 9) * (pt 0.5 0.5))))", true, true},
    {"(define (definer \"Rel\" (pt -5 0 (pt our 4))))", true, true},
    {"(define (definea \"Mix\" (tackle {Y \"Z\" 4})))", true, true},
    {"(rule (on Press) (off (Shape Combo)))", true, true},
    {"(rule (off all))", true, true},
    {"(delete (Press Shape))", true, true},
    {"(delete all)", true, true},
    {"(define (defined \"Pass10to11\" (do our {10} (pass {11}))))", false, false},
    {"(define (definerule pass1 direc ((true) (do our {1} (hold)))))", false, false},
    {"(info (10.5 (true) (do our {1} (pos (pt 0 0)))))", false, false},
    {"(rule (on r1 r2))", false, false},
    {"(define (definec \"T\" (time = 5)))", false, false},
    {"(freeform \"a,b\")", false, false},
    // The remaining forms: every condition, action and number spelling.
    {"(advice (5 (or (false) (playm ko_opp) (opp_goals != 2) (goal_diff == -1)) (do our {1} (pos \"Home\") "
     "(markl {3}) (markl (null)) (pass (pt opp X)) (intercept) \"Act\")) (7 \"C\" \"Dir\"))",
     true, false},
    {"(define (definec \"V\" (unum \"W\" {1 2 3})) (definec \"U\" (ppos our {X 1} 1 1 (pt ball))))", true, true},
    {"(define (definer \"A\" (arc (pt ball) .5 +.5 1E2 1.5e-1)) (definer \"B\" (pt 1e+2 -0.0)) "
     "(definer \"C\" (pt 1000000 0.000001)) (definer \"D\" (pt 123.456789 -2e1)))",
     true, true},
    {"(define (definerule N direc ((true) ((false) ((true) (do our {1} (hold)))))))", true, true},
    {"(info (10 (true) (do our {1 X \"Y\" 0} (home (null)))))", true, false},
    {"(define (definer \"Div\" ((pt 1 2) / (pt 3 4) + (pt 5 6))))", true, true},
    {"(define (definea \"Q\" (pos (quad (pt ball) (pt 1 0) (pt our 3) (pt 0 1)))))", true, false},
    {"(info(10(true)(do our{1}(pos(pt 0 0)))))", true, false},
    {"(define (definea \"Mv\" (bto \"R\" {d c})) (definec \"Cm\" (or (our_goals < 2) (-1 != goal_diff))))", true,
     true},
};

bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The printed tree of a message; empty when it does not parse.
std::string printed(const std::string& text) {
  rcss::clang::MsgBuilder builder;
  rcss::clang::Parser parser(builder);
  if (parser.parse(text) != rcss::clang::Parser::OK) return "";
  return rcss::clang::toString(*builder.detatchMsg());
}

// A printed tree as the server's re-print orders it: every player set
// reversed (ball-move sets have no blanks and stay).
std::string sets_reversed(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t open; (open = text.find('{', at)) != std::string::npos;) {
    std::size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    std::istringstream members(text.substr(open + 1, close - open - 1));
    std::vector<std::string> items;
    for (std::string m; members >> m;) items.push_back(m);
    std::reverse(items.begin(), items.end());
    out += text.substr(at, open + 1 - at);
    for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? " " : "") + items[i];
    out += '}';
    at = close + 1;
  }
  return out + text.substr(at);
}

// The end of the bracketed form that starts at i.
std::size_t form_end(const std::string& text, std::size_t i) {
  int depth = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i + 1;
  }
  return text.size();
}

// The coach's text with every quadrangle's fourth corner dropped, as the
// server re-prints quadrangles.
std::string fourth_corners_dropped(std::string text) {
  for (std::size_t at = 0; (at = text.find("(quad", at)) != std::string::npos; ++at) {
    std::size_t i = at + 5;
    for (int corner = 0; corner < 3; ++corner) i = form_end(text, text.find('(', i));
    std::size_t fourth = text.find('(', i);
    text.erase(i, form_end(text, fourth) - i);
  }
  return text;
}

const char kHeard[] = "(hear 0 online_coach_left ";

// The message of a coach's hear line.
std::string heard_message(const std::string& line) {
  if (!starts_with(line, kHeard) || line.back() != ')') return "";
  return line.substr(sizeof kHeard - 1, line.size() - sizeof kHeard);
}

std::string option(const std::string& name, int value) { return "server::" + name + "=" + std::to_string(value); }

TEST(Real_Coach, EveryMessageTheCoachSaysReachesItsPlayersAsATree) {
  const std::string program = real::server_program();
  if (program.empty()) GTEST_SKIP() << real::kNoServerMessage;

  Temp_Dir dir;
  const int port = real::free_port_triple();
  ASSERT_NE(port, 0) << "no three free UDP ports";
  Agent_Process server(program,
                       {option("port", port), option("coach_port", port + 1), option("olcoach_port", port + 2),
                        "server::game_logging=false", "server::text_logging=false"},
                       dir.path(), "server.");
  // The server is up once its player and online-coach ports are taken.
  const Clock::time_point start = Clock::now();
  while (!server.ended() && (real::udp_port_free(port) || real::udp_port_free(port + 2)) &&
         Clock::now() - start < std::chrono::seconds(15)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(server.ended()) << "the server " << program << " did not start: " << server.out() << server.err();
  ASSERT_FALSE(real::udp_port_free(port + 2)) << "the server " << program << " did not open its ports";

  Client players[2] = {Client(port), Client(port)};
  const char* const ranges[2] = {"7 8", "8 8"};
  for (int p = 0; p < 2; ++p) {
    players[p].send(std::string("(init ") + kTeam + " (version 8))");
    ASSERT_NE(players[p].next("(init l "), "") << server.out();
    players[p].send(std::string("(clang (ver ") + ranges[p] + "))");
    ASSERT_EQ(players[p].next("(ok clang"), std::string("(ok clang (ver ") + ranges[p] + "))");
  }
  Client coach(port + 2);
  coach.send(std::string("(init ") + kTeam + " (version 8))");
  ASSERT_EQ(coach.next("(init "), "(init l ok)") << server.out();

  for (const Said& said : kSaid) {
    SCOPED_TRACE(said.text);
    // The answer to the say, past the parameter and clang notices.
    const std::string reply = coach.command(std::string("(say ") + said.text + ")");
    if (!said.accepted) {
      EXPECT_EQ(reply, "(error could_not_parse_say)");
      EXPECT_EQ(printed(said.text), "");  // our parser refuses it too
      continue;
    }
    ASSERT_EQ(reply, "(ok say)");
    const std::string expected = sets_reversed(printed(fourth_corners_dropped(said.text)));
    ASSERT_NE(expected, "");

    // A refused message before this one would have been heard first.
    const std::string heard = heard_message(players[0].next("(hear "));
    EXPECT_EQ(printed(heard), expected) << "heard: " << heard;

    const std::string heard8 = heard_message(players[1].next("(hear "));
    EXPECT_EQ(printed(heard8), said.for_ver8 ? expected : "(unsupported_clang)") << "heard: " << heard8;
  }
  // Nothing more is heard.
  EXPECT_EQ(players[0].next("(hear ", 300), "");
  EXPECT_EQ(players[1].next("(hear ", 300), "");
}

}  // namespace
