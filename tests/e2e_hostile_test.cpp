// Both programs against a hostile server. After the handshake and a few
// normal cycles the scripted server keeps its sense_body and see messages
// coming every step, and adds each step a few datagrams drawn (fixed seed)
// from real server messages that are cut short, bit-flipped, given
// absurd numbers, unbalanced brackets or foreign uniform numbers, from
// datagrams beyond the agent's buffer, empty ones, binary garbage and
// unknown message words. Then it goes back to normal messages, then a
// second hostile stretch brings fullstate messages too, and at last the
// server falls silent. The agent must live through all of it, send only
// well-formed commands with finite numbers, settle back after the first
// stretch to the very commands it sent before it (nothing garbled stays in
// its model), and end with its bye and status 0.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "frame/encrypt.h"
#include "frame/transfer.h"
#include "support/agent_process.h"
#include "support/script_server.h"

namespace {

using script::Received;
using script::Script_Server;

// Server messages as a real server sends them to a left-side player ("%t"
// stands for the game time), taken from captures; the online coach's lines
// follow the coach-language grammar. Of the two fullstate messages the first
// is a current server's (captured), the second the older format that the
// agent reads.
const char* const kSeeds[] = {
    "(see %t ((f c) 11.4 25 0 0) ((f r t) 69.4 -25) ((f r b) 73.7 32) ((f g r b) 64.1 11) ((g r) 62.8 4) "
    "((f g r t) 62.8 -2) ((f p r b) 52.5 28) ((f p r c) 46.5 6) ((f p r t) 48.9 -18) ((f t r 30) 53 -40) "
    "((f t r 40) 60.9 -34) ((f t r 50) 69.4 -30) ((f b r 40) 66.7 41) ((f b r 50) 74.4 36) ((f r 0) 68 4) "
    "((f r t 10) 68 -4) ((f r t 20) 69.4 -13) ((f r t 30) 72.2 -20) ((f r b 10) 69.4 12) ((f r b 20) 72.2 20) "
    "((f r b 30) 75.9 27) ((b) 11 25 0 0) ((p \"Alpha\" 1 goalie) 0.6 -39 0 0 0 0) ((p \"Beta\" 1) 16.4 -6 0 0 0 0) "
    "((l r) 62.8 90))",
    "(see %t ((f c) 10.8 -5 -0.216 -0.1) ((f r b) 73 2) ((f g r b) 63.4 -19) ((g r) 62.2 -26) ((f g r t) 62.2 -32) "
    "((f p r b) 51.9 -2) ((f p r c) 46.1 -24) ((f b r 10) 47.9 36) ((f b r 20) 53 26) ((f b r 30) 59.1 18) "
    "((f b r 40) 66 11) ((f b r 50) 73.7 6) ((f r 0) 67.4 -26) ((f r t 10) 67.4 -35) ((f r t 20) 68.7 -43) "
    "((f r b 10) 68.7 -18) ((f r b 20) 71.5 -10) ((f r b 30) 75.9 -3) ((b) 11 -5 -0.22 -0.1) ((P) 0.7 -119) "
    "((p \"Beta\" 1) 16.4 -37 -0 -0.3 -30 -30) ((l r) 72.2 60))",
    "(see %t ((f c) 10 -37 -0 -0.2) ((f c b) 38.9 17) ((f r b) 72.2 -28) ((f p r b) 51.4 -31) ((f b 0) 43.8 19) "
    "((f b r 10) 47 7) ((f b r 20) 51.9 -4) ((f b r 30) 58 -12) ((f b r 40) 65.4 -18) ((f b r 50) 73 -23) "
    "((f b l 10) 42.9 32) ((f b l 20) 44.3 45) ((f r b 20) 70.8 -40) ((f r b 30) 74.4 -32) ((b) 10 -37 -0 -0.2) "
    "((P) 1.5 -173) ((l b) 43.8 -59))",
    "(see %t ((f r t) 53.5 -31) ((f r b) 61.6 42) ((f g r b) 47.9 17) ((g r) 46.5 8) ((f g r t) 45.6 0) "
    "((f p r b) 39.6 42) ((f p r c) 30 13 0 0) ((f p r t) 32.1 -25 0 0) ((f t r 40) 46.5 -44) ((f t r 50) 54.1 -37) "
    "((f r 0) 51.4 7) ((f r t 10) 50.9 -4) ((f r t 20) 52.5 -15) ((f r t 30) 55.7 -25) ((f r b 10) 53.5 18) "
    "((f r b 20) 57.4 28) ((f r b 30) 62.8 36) ((l r) 45.6 90))",
    "(sense_body %t (view_mode high normal) (stamina 7961.9 0.980189) (speed 0.16 0) (head_angle 0) (kick 0) "
    "(dash 1) (turn 1) (say 1) (turn_neck 0) (catch 0) (move 1) (change_view 0) "
    "(arm (movable 0) (expires 0) (target 0 0) (count 0)) (focus (target none) (count 0)) "
    "(tackle (expires 0) (count 0)))",
    "(sense_body %t (view_mode high normal) (stamina 8000 0.980189) (speed 0 -32) (head_angle 0) (kick 0) "
    "(dash 1) (turn 2) (say 2) (turn_neck 0) (catch 0) (move 1) (change_view 0) "
    "(arm (movable 0) (expires 0) (target 0 0) (count 0)) (focus (target none) (count 0)) "
    "(tackle (expires 0) (count 0)))",
    "(hear %t referee play_on)",
    "(hear %t referee kick_off_l)",
    "(hear %t referee foul_r)",
    "(hear %t referee free_kick_l)",
    "(hear %t referee kick_in_r)",
    "(hear %t referee goal_l_1)",
    "(hear %t referee offside_r)",
    "(hear %t referee corner_kick_l)",
    "(hear %t referee goal_kick_r)",
    "(hear %t referee drop_ball)",
    "(hear %t 140 our 2 \"abcdefghij\")",
    "(hear %t 173 opp \"abcdefghij\")",
    "(hear %t self \"abcdefghij\")",
    "(hear %t online_coach_left (info (100 (bpos (quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))) "
    "(do opp {9} (bto (pt 52.5 0) {s p})))))",
    "(hear %t online_coach_left (advice (50 (and (bowner our {0}) (playm fk_our)) (do our {7 8} (bto {9}) "
    "(mark {5})) (dont our {2} (markl (pt ball)))) (clear)))",
    "(change_player_type 2 1)",
    "(ok clang (ver 7 8))",
    "(fullstate %t (pmode before_kick_off) (vmode high normal) (count 0 0 0 0 1 0 0 0) "
    "(arm (movable 0) (expires 0) (target 0 0) (count 0)) (score 0 0) ((b) 0 0 0 0) "
    "((p l 1 g) -9.74408 -4.84346 0 0 0 0 (stamina 8000 1 1)) ((p l 2 0) -10.2559 -5.15654 0 0 0 0 "
    "(stamina 8000 1 1)) ((p r 1 0) 6.68217 -6.68217 0 0 0 0 (stamina 8000 1 1)))",
    "(fullstate %t (pmode play_on) (vmode high normal) (score 0 0) (ball -12.5 3.1 0.8 -0.2) "
    "(l_1 -50 0 0 0 0 0 8000 1 1) (l_2 -20.5 5 0.1 0 45 10 7900 0.9 1) (l_9 10 -3 0.3 0.1 -90 0 8000 1 1) "
    "(r_1 50 0 0 0 180 0 8000 1 1) (r_7 -11 2 -0.4 0 170 -20 6000 0.8 0.9))",
};

// A fullstate message (any that the parser takes as one).
bool is_fullstate(const std::string& text) { return text.compare(0, 11, "(fullstate ") == 0; }

// Numbers an attacker or a broken server might put anywhere.
const char* const kHostileNumbers[] = {
    "nan",  "-nan", "NAN",   "inf",         "-inf",         "infinity", "1e39",    "-1e39",
    "1e30", "-1e30", "1e309", "3.4e38",     "-3.4e38",      "1e-45",    "0",       "-0",
    "2147483647", "2147483648", "-2147483649", "99999999999999999999", "-99", "0x7fffffff", "1e", "-",
    "."};

const char* const kHostileUniforms[] = {"0", "12", "99", "-1", "1000000", "11", "x"};

const char* const kUnknownWords[] = {"xyzzy", "see_global", "sense_bodyx", "hearing", "error", "warning",
                                     "think",  "SEE",        "init",        "fullstat", "", "("};

// Bare or argument-less forms of the parsed words, and other odd framings.
const char* const kOddFrames[] = {
    "(see)", "(see", "(see ", "(see  ", "(sense_body)", "(sense_body ", "(hear)", "(hear ",
    "(hear 5", "(hear 5 ", "(hear 5 referee", "(hear 5 referee ", "(hear 5 12 our", "(hear 5 12 our 3",
    "(hear 5 12 our 3 \"", "(hear 5 12 our 3 \"\")", "(hear 5 online_coach_left", "(hear 5 online_coach_left ",
    "(fullstate)", "(fullstate ", "(fullstate 5 (ball", "(fullstate 5 (l_", "(fullstate 5 (l_3",
    "(init)", "(init ", "(init r", "(init l 0 play_on)", "(init r 12 play_on)", "(init 2 1)", "(init r 7 play_on)",
    "()", "(", ")", " (see 5)",
    "(see 5 ((b)", "(see 5 ((b) 1", "(see 5 ((p", "(see 5 ((p \"Beta", "(see 5 ((p \"Alpha\" 3",
    "(see 5 ((f", "(see 5 ((f r", "(see 5 ((l", "(see 5 ((g", "(sense_body 5 (view_mode",
    "(sense_body 5 (stamina", "(sense_body 5 (speed 1", "(sense_body 5 (arm (movable",
    "(sense_body 5 (focus (target l", "(sense_body 5 (focus (target l 99) (count 1))",
    "(sense_body 5 (focus (target r 0) (count -5))",
};

// A deterministic source of hostile datagrams.
class Hostile_Stream {
 public:
  explicit Hostile_Stream(unsigned seed) : rng_(seed) {
    for (const char* s : kSeeds) seeds_.push_back(s);
    // Teammates' say messages as our encoder writes them, heard from our 2.
    Message_Info ball;
    ball.is_ball = true;
    ball.ball_pos = TPoint(-10, 5);
    ball.ball_vel = TPoint(1.2f, -0.3f);
    Message_Info player;
    player.teammate = true;
    player.uniform = 7;
    player.pos = TPoint(20, -15);
    player.has_another_player = true;
    player.a_uniform = 4;
    player.a_pos = TPoint(-30, 10);
    Message_Info intercept;
    intercept.is_ball = true;
    intercept.ball_pos = TPoint(3, 3);
    intercept.int_pos = TPoint(5, 2);
    intercept.cycles = 7;
    for (const Message_Info& m : {ball, player, intercept}) {
      char text[SAY_TEXT_LENGTH + 1] = {};
      encode(text, m);
      seeds_.push_back(std::string("(hear %t 140 our 2 \"") + text + "\")");
    }
    for (const std::string& m : Script_Server::server_param_messages()) seeds_.push_back(m);
  }

  // The hostile datagrams of one step at game time `time`; with_fullstate
  // says whether fullstate messages may be among them. Once the agent has
  // parsed one, its world update no longer localises from sights, so they
  // come last, after the sights have had their share of mutations.
  std::vector<std::string> step(int time, bool with_fullstate) {
    // One of the odd framings in turn, so that each comes several times.
    std::vector<std::string> out;
    do next_odd_ = (next_odd_ + 1) % std::size(kOddFrames);
    while (!with_fullstate && is_fullstate(kOddFrames[next_odd_]));
    out.push_back(kOddFrames[next_odd_]);
    const int n = 1 + static_cast<int>(pick(4));
    for (int i = 0; i < n; ++i) out.push_back(datagram(time, with_fullstate));
    return out;
  }

 private:
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

  std::string seed(int time, bool with_fullstate) {
    std::string s;
    do s = seeds_[pick(seeds_.size())];
    while (!with_fullstate && is_fullstate(s));
    for (size_t p = s.find("%t"); p != std::string::npos; p = s.find("%t", p))
      s.replace(p, 2, std::to_string(time));
    return s;
  }

  // Start and end of every number token.
  std::vector<std::pair<size_t, size_t>> numbers(const std::string& s) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
      const bool starts = std::isdigit(static_cast<unsigned char>(s[i])) ||
                          (s[i] == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])));
      if (!starts || (i > 0 && (std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_'))) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.' || s[j] == 'e'))
        ++j;
      out.push_back({i, j});
      i = j;
    }
    return out;
  }

  void replace_numbers(std::string& s) {
    const int n = 1 + static_cast<int>(pick(3));
    for (int k = 0; k < n; ++k) {
      auto found = numbers(s);
      if (found.empty()) return;
      auto [b, e] = found[pick(found.size())];
      s.replace(b, e - b, kHostileNumbers[pick(std::size(kHostileNumbers))]);
    }
  }

  // Uniform numbers: after a team name, after "our", after "l_"/"r_" and
  // in the newer fullstate's "(p l N".
  void replace_uniform(std::string& s) {
    static const std::regex where(R"((\"[A-Za-z]+\" |our |[lr]_|\(p [lr] )(\d+))");
    std::vector<std::pair<size_t, size_t>> found;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), where); it != std::sregex_iterator(); ++it)
      found.push_back({static_cast<size_t>(it->position(2)), static_cast<size_t>(it->length(2))});
    if (found.empty()) return replace_numbers(s);
    auto [b, n] = found[pick(found.size())];
    s.replace(b, n, kHostileUniforms[pick(std::size(kHostileUniforms))]);
  }

  void unbalance(std::string& s) {
    switch (pick(6)) {
      case 0: {  // one closing bracket less
        std::vector<size_t> at;
        for (size_t i = 0; i < s.size(); ++i)
          if (s[i] == ')') at.push_back(i);
        if (!at.empty()) s.erase(at[pick(at.size())], 1);
        break;
      }
      case 1:  // no closing bracket at all
        s.erase(std::remove(s.begin(), s.end(), ')'), s.end());
        break;
      case 2:  // stray brackets anywhere
        for (int k = 0; k < 5; ++k) s.insert(pick(s.size() + 1), 1, pick(2) ? '(' : ')');
        break;
      case 3:  // closed too early
        s.insert(pick(s.size() + 1), std::string(1 + pick(20), ')'));
        break;
      case 4:  // nested deeper than anything real
        s.insert(1 + pick(s.size()), std::string(2000 + pick(2000), '('));
        break;
      default:  // no opening bracket of the message itself
        s.erase(0, 1);
        break;
    }
  }

  // Past the agent's buffer of MAX_MESSAGE_SIZE bytes, or right at its edge.
  std::string overlong(std::string s) {
    static const size_t sizes[] = {MAX_MESSAGE_SIZE - 1, MAX_MESSAGE_SIZE, MAX_MESSAGE_SIZE + 1, 9000, 20000};
    const size_t size = sizes[pick(std::size(sizes))];
    // Either the message with its objects repeated (far more than any sight
    // holds), or one long word.
    if (pick(2) == 0 && s.size() > 2) {
      const std::string body = s.substr(0, s.size() - 1);
      const std::string object = s.find("((") != std::string::npos ? s.substr(s.find("((")) : " (x 1)";
      std::string out = body;
      while (out.size() < size) out += " " + object.substr(0, object.size() - 1);
      out.resize(size - 1);
      return out + ")";
    }
    std::string out = s.substr(0, std::min<size_t>(s.size(), 12));
    out.resize(size, 'a' + static_cast<char>(pick(26)));
    return out;
  }

  // A sight of many more flags, lines and players than any real one, inside
  // the agent's buffer.
  std::string crowded(int time) {
    static const char* const objects[] = {"((f c) 11.4 25 0 0)", "((l r) 62.8 90)", "((p \"Beta\" 3) 16.4 -6 0 0 0 0)",
                                          "((p \"Alpha\" 4) 6.4 16 0 0 0 0)", "((p) 30 -6)", "((b) 11 25 0 0)",
                                          "((g r) 62.8 4)", "((f r t 10) 68 -4)"};
    std::string s = "(see " + std::to_string(time);
    const char* object = objects[pick(std::size(objects))];
    while (s.size() + 40 < MAX_MESSAGE_SIZE - 100) s += std::string(" ") + (pick(3) ? object : objects[pick(8)]);
    return s + ")";
  }

  std::string garbage() {
    std::string s(1 + pick(3000), '\0');
    for (char& c : s) c = static_cast<char>(pick(256));
    if (pick(2)) s[0] = '(';
    return s;
  }

  std::string datagram(int time, bool with_fullstate) {
    std::string s = seed(time, with_fullstate);
    switch (pick(11)) {
      case 0:  // cut short
        s.resize(pick(s.size()));
        break;
      case 1:  // bytes changed, NUL included
        for (int k = 1 + static_cast<int>(pick(8)); k > 0; --k) s[pick(s.size())] = static_cast<char>(pick(256));
        break;
      case 2:
        replace_numbers(s);
        break;
      case 3:
        unbalance(s);
        break;
      case 4:
        replace_uniform(s);
        break;
      case 5:
        return overlong(s);
      case 6:
        return pick(2) ? std::string() : std::string(1, '\0');
      case 7:
        return garbage();
      case 8: {  // an unknown first word
        const size_t end = s.find_first_of(" )", 1);
        s.replace(1, end == std::string::npos ? s.size() - 1 : end - 1, kUnknownWords[pick(std::size(kUnknownWords))]);
        break;
      }
      case 9:
        return crowded(time);
      default:  // two faults at once
        replace_numbers(s);
        s.resize(s.size() / 2 + pick(s.size() / 2 + 1));
        break;
    }
    // Most datagrams end with the NUL that a real server sends.
    if (chance(80)) s.push_back('\0');
    return s;
  }

  std::mt19937 rng_;
  std::vector<std::string> seeds_;
  size_t next_odd_ = 0;
};

// Whether the text is one of the commands of the protocol, with numbers in
// the ranges the server takes.
::testing::AssertionResult is_command(const std::string& text) {
  static const std::regex one(R"(\((dash|turn|turn_neck|tackle|catch) (-?\d+\.\d)\))");
  static const std::regex kick(R"(\(kick (-?\d+\.\d) (-?\d+\.\d)\))");
  static const std::regex move(R"(\(move (-?\d+\.\d\d) (-?\d+\.\d\d)\))");
  static const std::regex pointto(R"(\(pointto (-?\d+\.\d) (-?\d+\.\d)\))");
  static const std::regex attention(R"(\(attentionto our (\d+)\))");
  static const std::regex say(R"__(\(say "([0-9a-zA-Z._]{0,10})"\))__");
  static const std::regex fixed(
      R"(\((bye|pointto off|attentionto off|clang \(ver 7 8\)|init Alpha \(version 8\.05\)( \(goalie\))?)\))"
      R"(|\(change_view (narrow|normal|wide) (high|low)\))");
  auto fail = [&](const char* why) { return ::testing::AssertionFailure() << why << ": " << text; };
  auto within = [](const std::string& number, double low, double high) {
    const double v = std::strtod(number.c_str(), nullptr);
    return v >= low && v <= high;
  };
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e) return fail("not printable");
  std::smatch m;
  if (std::regex_match(text, m, one)) {
    const std::string kind = m[1];
    const bool angle = kind == "turn" || kind == "turn_neck";
    if (!within(m[2], angle ? -180 : -100, angle ? 180 : 100)) return fail("out of range");
  } else if (std::regex_match(text, m, kick)) {
    if (!within(m[1], -100, 100) || !within(m[2], -180, 180)) return fail("out of range");
  } else if (std::regex_match(text, m, move)) {
    if (!within(m[1], -60, 60) || !within(m[2], -45, 45)) return fail("off the pitch");
  } else if (std::regex_match(text, m, pointto)) {
    if (!within(m[1], 0, 1000) || !within(m[2], -180, 180)) return fail("out of range");
  } else if (std::regex_match(text, m, attention)) {
    if (!within(m[1], 1, 11)) return fail("no uniform number");
  } else if (!std::regex_match(text, say) && !std::regex_match(text, fixed)) {
    return fail("no command");
  }
  return ::testing::AssertionSuccess();
}

// The process exists and has not ended (a zombie has ended).
bool running(pid_t pid) {
  const std::string stat = script::read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

struct Program {
  const char* name;
  // Another client takes uniform number 1 first, so that the field program
  // plays a field post.
  bool placeholder;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

class Hostile_Test : public ::testing::TestWithParam<Program> {};

TEST_P(Hostile_Test, SurvivesMalformedDatagramsAndKeepsSendingWellFormedCommands) {
  // The server's steps: the kick-off and play on, then normal steps (the
  // reference), hostile ones, normal ones again (the agent must be back to
  // its reference commands), hostile ones with fullstate messages among
  // them, normal ones, and silence.
  const int STEP_MS = 20;
  const int KICK_OFF = 5;
  const int PLAY_ON = 8;
  const int REFERENCE = 15;
  const int HOSTILE = 30;
  const int CALM = 190;
  const int RECOVERED = 205;  // the agent has settled again
  const int HOSTILE_FULL = 230;
  const int NORMAL = 270;
  const int LAST = 320;

  script::Options options;
  options.step_ms = STEP_MS;
  options.kick_off_step = KICK_OFF;
  options.see_every = 1;  // the same sight every step
  options.silent_after = LAST;
  Script_Server server(options);
  const int agent_index = GetParam().placeholder ? 1 : 0;
  const auto time_at = [&](int step) { return step - KICK_OFF; };
  server.at(PLAY_ON, "(hear %t referee play_on)", agent_index);
  // HOSTILE_SEED in the environment draws another stream, for hunting.
  const char* seed_text = std::getenv("HOSTILE_SEED");
  const unsigned seed = seed_text != nullptr ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 20240611u;
  Hostile_Stream hostile(seed);
  int hostile_count = 0;
  const auto add_hostile = [&](int from, int to, bool with_fullstate) {
    for (int step = from; step < to; ++step)
      for (const std::string& d : hostile.step(time_at(step), with_fullstate)) {
        server.at_raw(step, d, agent_index);
        ++hostile_count;
      }
    // A real server repeats the play mode now and then; here it also ends
    // the stops that hostile referee words bring, so the agent keeps playing.
    for (int step = from + 20; step <= to; step += 20) server.at(step, "(hear %t referee play_on)", agent_index);
    server.at(to, "(hear %t referee play_on)", agent_index);
  };
  add_hostile(HOSTILE, CALM, false);
  add_hostile(HOSTILE_FULL, NORMAL, true);
  server.start();

  // Uniform number 1 taken first.
  std::unique_ptr<script::Init_Only_Client> placeholder;
  if (GetParam().placeholder) {
    placeholder = std::make_unique<script::Init_Only_Client>(server.port(), "Alpha");
    ASSERT_TRUE(server.wait_until([&] { return server.client_count() == 1; }, 5000));
  }

  script::Temp_Dir dir;
  dir.link("data", std::string(AGENT_SOURCE_DIR) + "/data");
  dir.write("agent.conf", "server 127.0.0.1\nport " + std::to_string(server.port()) + "\nsimulator_step " +
                              std::to_string(STEP_MS) + "\nteam_name Alpha\n");
  script::Agent_Process agent(std::string(AGENT_BIN_DIR) + "/" + GetParam().name, {}, dir.path());
  const auto reached = [&](int step) {
    return server.wait_until(
        [&] { return server.client_count() > agent_index && server.client_step(agent_index) >= step; },
        step * STEP_MS * 4 + 10000);
  };
  for (int step = HOSTILE + 10; step <= NORMAL; step += 20) {
    ASSERT_TRUE(reached(step)) << agent.err();
    ASSERT_TRUE(running(agent.pid())) << "gone at step " << step << "\n" << agent.err();
  }
  ASSERT_TRUE(reached(LAST)) << agent.err();
  const script::Exit exit = agent.wait(20000);
  server.stop();
  EXPECT_TRUE(exit.exited) << "signal " << exit.signal << (exit.timed_out ? ", hung" : "") << "\n" << agent.err();
  EXPECT_EQ(exit.status, 0) << agent.err();
  EXPECT_EQ(agent.err(), "");

  std::vector<Received> got;
  for (const Received& r : server.received())
    if (r.client == agent_index) got.push_back(r);
  ASSERT_FALSE(got.empty());
  std::map<int, int> per_step;  // commands sent, by step
  for (const Received& r : got) {
    EXPECT_TRUE(r.nul_terminated()) << r.text();
    EXPECT_TRUE(is_command(r.text())) << "at step " << r.step;
    ++per_step[r.step];
  }
  EXPECT_EQ(got.back().raw, std::string("(bye)") + '\0');
  EXPECT_EQ(got.back().step, LAST);

  // The agent decides every cycle while play is on: some command in every
  // stretch of ten normal steps before the fullstate messages. (Amid hostile
  // steps a hostile referee word may stop play, and an agent that waits for
  // the restart may well send nothing. After a fullstate message the agent
  // takes positions from fullstate messages alone, which no longer come:
  // it may then stand still, believing itself where it should be.)
  const auto hostile_step = [&](int s) { return (s >= HOSTILE && s < CALM) || (s >= HOSTILE_FULL && s < NORMAL); };
  int amid = 0;
  for (int s = HOSTILE; s < NORMAL; ++s) amid += hostile_step(s) ? per_step[s] : 0;
  EXPECT_GT(amid, (CALM - HOSTILE + NORMAL - HOSTILE_FULL) / 4);
  for (int from = PLAY_ON; from + 10 <= HOSTILE_FULL; from += 10) {
    bool calm = true;
    for (int s = from; s < from + 10; ++s) calm = calm && !hostile_step(s);
    if (!calm) continue;
    int sent = 0;
    for (int s = from; s < from + 10; ++s) sent += per_step[s];
    EXPECT_GT(sent, 0) << "nothing sent in steps " << from << ".." << from + 9;
  }

  // Nothing of the hostile datagrams stays in the model: with the same
  // sight every step, the agent sends again what it sent before them.
  const auto commands_in = [&](int from, int to) {
    std::set<std::string> texts;
    for (const Received& r : got)
      if (r.step >= from && r.step < to) texts.insert(r.text());
    return texts;
  };
  const std::set<std::string> reference = commands_in(REFERENCE, HOSTILE);
  EXPECT_FALSE(reference.empty());
  EXPECT_EQ(commands_in(RECOVERED, HOSTILE_FULL), reference);
  std::printf("%d hostile datagrams, %zu commands from the agent\n", hostile_count, got.size());
}

INSTANTIATE_TEST_SUITE_P(Programs, Hostile_Test,
                         ::testing::Values(Program{"goalie_agent", false}, Program{"field_agent", true}),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
