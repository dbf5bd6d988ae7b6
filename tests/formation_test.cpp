// The formation files' loaders (console text, aborts, skips), the shipped
// data, the position rule and the uniform-to-slot mapping.

#include "player/formation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/agent_process.h"

namespace {

using script::read_file;

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// A post line with the given name and 21 numbers 1..21 (or the given ones).
std::string post_line(const std::string& name, const std::vector<float>& v = {}) {
  std::string line = name;
  for (int i = 0; i < 21; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), " %g", i < static_cast<int>(v.size()) ? v[i] : static_cast<float>(i + 1));
    line += buf;
  }
  return line + "\n";
}

std::string block(const std::string& name, const std::vector<std::string>& posts, bool close = true) {
  std::string text = "@" + name + "\n{\n";
  for (const std::string& p : posts) text += p + " free\n";
  if (close) text += "}\n";
  return text;
}

const std::vector<std::string> TEN = {"right_defense",  "left_defense",  "right_wing_defense",
                                      "left_wing_defense", "center_midfield", "right_midfield",
                                      "left_midfield", "right_attack",  "center_attack", "left_attack"};

// Runs each test in a fresh working directory with a data/ folder.
class FormationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    in_dir_ = std::make_unique<script::Working_Dir>(dir_.path());
    ASSERT_TRUE(in_dir_->entered());
    mkdir("data", 0755);
  }
  void TearDown() override { in_dir_.reset(); }

  void posts(const std::string& text) { write_file("data/posts.conf", text); }
  void formations(const std::string& text) { write_file("data/formation.rf", text); }

  // Builds a TLQP in-process and returns what it printed.
  std::string load(TLQP*& out) {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    owned_.emplace_back(new TLQP());
    out = owned_.back().get();
    return ::testing::internal::GetCapturedStdout();
  }

  struct Outcome {
    bool aborted;
    std::string output;
  };
  // Builds a TLQP in a child process (the loaders may abort) and reports how
  // the child ended and what it printed.
  Outcome load_in_child() {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open("child.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      close(fd);
      TLQP* f = new TLQP();
      (void)f;
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    o.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
    EXPECT_TRUE(o.aborted || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    o.output = read_file("child.out");
    return o;
  }

  script::Temp_Dir dir_;
  std::unique_ptr<script::Working_Dir> in_dir_;
  std::vector<std::unique_ptr<TLQP>> owned_;
};

const char LOADING[] = "loading post file...\nloading formation file...\n";

// ------------------------------------------------------------------ loaders

TEST_F(FormationFiles, MalformedPostLinesAbortWithTheirMessage) {
  std::string tab_line = post_line("center_attack");
  tab_line[std::strlen("center_attack")] = '\t';
  struct Row {
    std::string line;
    std::string expected;
  } rows[] = {
      {tab_line, "loading post file...\nIllegal line:Aborting:|" + tab_line + "|\n"},
      {" " + post_line("striker"), "loading post file...\nIllegal line:Aborting:| " + post_line("striker") + "|\n"},
      {"goalkeeper 1 2\n", "loading post file...\nIllegal line:Aborting:|goalkeeper 1 2\n|\n"},
      {"right_wing_attac 1\n", "loading post file...\nIllegal line:Aborting:|right_wing_attac 1\n|\n"},
      {"striker 1 2 3\n", "loading post file...\nIllegal getfloat...Aborting....\n"},
      // Twenty numbers and a trailing space: the 21st is missing.
      {"sweeper 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 \n",
       "loading post file...\nIllegal getfloat...Aborting....\n"},
      // Only striker is known without its space.
      {"sweeper\n", "loading post file...\nIllegal line:Aborting:|sweeper\n|\n"},
      {"striker\n", "loading post file...\nIllegal getfloat...Aborting....\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    posts("# comment\n\n" + row.line + post_line("striker"));
    formations(block("a", TEN));
    Outcome o = load_in_child();
    EXPECT_TRUE(o.aborted);
    EXPECT_EQ(o.output, row.expected);
  }
}

TEST_F(FormationFiles, MalformedFormationBlocksAbortWithTheirMessage) {
  std::vector<std::string> nine(TEN.begin(), TEN.end() - 1);
  std::vector<std::string> eleven = TEN;
  eleven.push_back("striker");
  struct Row {
    std::string file;
    std::string message;
  } rows[] = {
      {"@\n{\n}\n", "No name for formation.\n"},
      {"@   )x\n", "No name for formation.\n"},
      {"@a\nright_defense free\n}\n", "Block closed without opening {\n"},
      {block("a", nine), "Must have 10 posts in each formation.\n"},
      {block("a", eleven), "Must have 10 posts in each formation.\n"},
      // The end of the file closes a block only when it holds ten posts.
      {block("a", nine, false), "Must have 10 posts in each formation.\n"},
      {"@a\n{\ngoalie free\n}\n", "Invalid formation line|goalie free\n|\n"},
      {"@a\n{\nstriker\n}\n", "Invalid formation line|striker\n|\n"},
      {"@a\n{\n  striker fre\n}\n", "Invalid formation line |  striker fre\n|\n"},
      {"@a\n{\nstriker Free\n}\n", "Invalid formation line |striker Free\n|\n"},
      {"@a\n  {\n}\n", "Invalid formation line|  {\n|\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    posts(post_line("striker"));
    formations(row.file);
    Outcome o = load_in_child();
    EXPECT_TRUE(o.aborted);
    EXPECT_EQ(o.output, LOADING + row.message);
  }
}

TEST_F(FormationFiles, ReadsNumbersAndSkipsWhatThePartsAllow) {
  posts(
      "# a comment\n"
      "\n"
      // Commas and ')' also end a number; text after the 21st is ignored.
      "right_defense 1,2) 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 0.9 -30 7 trailing words\n"
      // A token that is no number reads as 0; the longest number prefix counts.
      "left_defense x 2.5abc 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -2 -40 8\n"
      // striker is known by its seven letters: the numbers start after the
      // first space, so the token glued to the name by a tab is skipped.
      "striker\t99 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"
      // A later line for the same post wins.
      + post_line("center_midfield") + post_line("center_midfield", {-9, -8}));
  formations(
      "text outside a block is ignored\n" +
      std::string("@first )rest\n") +
      "right_defense free\n"  // a post line may stand before the '{'
      "{\n# comment in a block\n\n"
      "left_defense restricted\n"
      "right_wing_defense free\nleft_wing_defense free\ncenter_midfield free\n"
      "right_midfield free\nleft_midfield free\nright_attack free\nstriker free\n"
      "left_attack free\n}\n" +
      // Ten posts and the end of the file: counts as a formation.
      block("second", TEN, false));
  TLQP* f = nullptr;
  EXPECT_EQ(load(f), LOADING);

  Post_Info rd = f->post(right_defense);
  EXPECT_EQ(rd.base_pos.x, 1);
  EXPECT_EQ(rd.base_pos.y, 2);
  EXPECT_EQ(rd.expanded_base_pos.x, 3);
  EXPECT_EQ(rd.v_integrated_base_pos.y, 14);
  EXPECT_EQ(rd.deep_attraction.x, 15);
  EXPECT_EQ(rd.attraction.y, 18);
  EXPECT_FALSE(rd.behind_ball);  // 0.9 truncates to 0
  EXPECT_EQ(rd.min_x, -30);
  EXPECT_EQ(rd.max_x, 7);

  Post_Info ld = f->post(left_defense);
  EXPECT_EQ(ld.base_pos.x, 0);
  EXPECT_EQ(ld.base_pos.y, 2.5f);
  EXPECT_TRUE(ld.behind_ball);  // -2 is non-zero

  Post_Info st = f->post(striker);
  EXPECT_EQ(st.base_pos.x, 1);
  EXPECT_EQ(st.max_x, 21);

  EXPECT_EQ(f->post(center_midfield).base_pos.x, -9);
  EXPECT_EQ(f->post(center_midfield).base_pos.y, -8);
  // A post without a line keeps zeros.
  EXPECT_EQ(f->post(sweeper).max_x, 0);
  EXPECT_STREQ(f->post(sweeper).name, "sweeper");

  ASSERT_EQ(f->formation_count, 2);
  EXPECT_STREQ(f->formations[0].name, "first");
  EXPECT_STREQ(f->formations[1].name, "second");
  EXPECT_EQ(f->formations[0].posts[0], right_defense);
  EXPECT_EQ(f->formations[0].modes[1], 1);
  EXPECT_EQ(f->formations[0].posts[8], striker);
  EXPECT_EQ(f->formations[0].post_pointers[8], f->post_pointer(striker));
  EXPECT_EQ(f->current_formation, 0);
}

TEST_F(FormationFiles, MissingFilesAreReportedAndTheBuiltInFormationServes) {
  TLQP* f = nullptr;
  EXPECT_EQ(load(f),
            "loading post file...\n\ncan't open configuration file : ./data/posts.conf\n"
            "loading formation file...\n\ncan't open configuration file : ./data/formation.rf\n");
  ASSERT_EQ(f->formation_count, 1);
  EXPECT_STREQ(f->formations[0].name, "4-3-3");
  for (int u = 2; u <= 11; ++u) {
    EXPECT_NE(f->formations[0].post_pointers[u - 2], nullptr);
    TPoint p = f->get_position(u, TPoint(10, 10));
    EXPECT_EQ(p.x, 0);  // zero posts: min_x = max_x = 0
  }
  EXPECT_TRUE(f->set_current_formation("4-3-3"));
  EXPECT_FALSE(f->set_current_formation("4-1-5"));

  // An existing file without any formation falls back the same way.
  posts(post_line("right_attack"));
  formations("# nothing here\n");
  TLQP* g = nullptr;
  EXPECT_EQ(load(g), LOADING);
  ASSERT_EQ(g->formation_count, 1);
  EXPECT_EQ(g->post(9).post, right_attack);
  EXPECT_EQ(g->get_current_base(9).x, 3);
}

TEST_F(FormationFiles, AThirdFormationAndLongNamesAreBounded) {
  posts(post_line("striker"));
  formations(block("one", TEN) + block("two", TEN) + block("three", TEN) +
             "this would abort if it were read\n@\n");
  TLQP* f = nullptr;
  EXPECT_EQ(load(f), std::string(LOADING) + "Only 2 formations are kept; the rest of the file is ignored.\n");
  EXPECT_EQ(f->formation_count, 2);
  EXPECT_FALSE(f->set_current_formation("three"));

  formations(block(std::string(60, 'n'), TEN));
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  f->constr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), LOADING);
  EXPECT_EQ(f->formation_count, 1);
  EXPECT_EQ(std::string(f->formations[0].name), std::string(19, 'n'));
}

TEST_F(FormationFiles, ReloadReturnsToTheFirstFormationAndKeepsTheMapping) {
  posts(post_line("striker") + post_line("center_attack", {5, 5, 7, 7}));
  formations(block("4-3-3", TEN) + block("4-1-5", {TEN[0], TEN[1], TEN[2], TEN[3], TEN[4], TEN[5], TEN[6],
                                                   TEN[7], "striker", TEN[9]}));
  TLQP* f = nullptr;
  load(f);
  EXPECT_TRUE(f->set_current_formation("4-1-5"));
  EXPECT_EQ(f->post(10).post, striker);
  EXPECT_FALSE(f->set_current_formation("4-4-2"));
  EXPECT_EQ(f->current_formation, 1);
  ASSERT_TRUE(f->change_task(9, 10));

  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  f->constr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), LOADING);
  EXPECT_EQ(f->current_formation, 0);
  EXPECT_EQ(f->team_mode, EXPANDED);
  // The swapped slots survive the reload: uniform 9 holds the centre forward.
  EXPECT_EQ(f->post(9).post, center_attack);
  EXPECT_EQ(f->get_current_base(9).x, 7);
}

// ------------------------------------------------------------- shipped data

class ShippedData : public FormationFiles {
 protected:
  void SetUp() override {
    FormationFiles::SetUp();
    posts(read_file(std::string(AGENT_SOURCE_DIR) + "/data/posts.conf"));
    formations(read_file(std::string(AGENT_SOURCE_DIR) + "/data/formation.rf"));
  }
};

TEST_F(ShippedData, LoadsBothFormationsWithSoundPosts) {
  TLQP* f = nullptr;
  EXPECT_EQ(load(f), LOADING);
  ASSERT_EQ(f->formation_count, 2);
  EXPECT_STREQ(f->formations[0].name, "4-3-3");
  EXPECT_STREQ(f->formations[1].name, "4-1-5");

  // Every post has its line: a non-empty x range.
  for (const Post_Info& p : f->posts) {
    SCOPED_TRACE(p.name);
    EXPECT_LT(p.min_x, p.max_x);
    EXPECT_LE(p.expanded_base_pos.x, 0);
  }

  for (const char* name : {"4-3-3", "4-1-5"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(f->set_current_formation(name));
    const TFormation& form = f->formations[f->current_formation];
    for (Player_Post needed : {right_defense, left_defense, right_wing_defense, left_wing_defense,
                               center_midfield, right_midfield, left_midfield})
      EXPECT_TRUE(f->is_post(needed)) << needed;
    EXPECT_EQ(f->general_task(1), 0);  // the goalie takes slot 0, a defender
    for (int u = 2; u <= 11; ++u) {
      TPoint home = f->get_current_base(u);
      EXPECT_LT(home.x, 0) << u;
      EXPECT_GT(home.x, -52.5) << u;
      EXPECT_LT(std::abs(home.y), 34) << u;
      for (int v = 2; v < u; ++v) {
        TPoint other = f->get_current_base(v);
        EXPECT_GT(std::hypot(home.x - other.x, home.y - other.y), 4) << u << " " << v;
      }
      // Positions for balls all over the pitch stay on it.
      for (float bx = -50; bx <= 50; bx += 10)
        for (float by = -30; by <= 30; by += 15) {
          TPoint p = f->get_position(u, TPoint(bx, by));
          EXPECT_GT(p.x, -52.5);
          EXPECT_LT(p.x, 52.5);
          EXPECT_LT(std::abs(p.y), 34);
        }
    }
    for (int u = 9; u <= 11; ++u) {
      int post = form.posts[u - 2];
      EXPECT_TRUE(post >= striker && post <= left_attack) << u;
    }
    EXPECT_GT(f->get_current_base(9).y, 0);
    EXPECT_LT(f->get_current_base(11).y, 0);
  }
}

// The team keeps its shape as the ball moves: no post steps back while the
// ball advances, and the switch between the deep and the normal factors at
// x = -20 moves no post by more than a couple of metres.
TEST_F(ShippedData, AdvancingBallNeverPullsAPostBack) {
  TLQP* f = nullptr;
  load(f);
  for (const char* name : {"4-3-3", "4-1-5"}) {
    ASSERT_TRUE(f->set_current_formation(name));
    for (int u = 2; u <= 11; ++u) {
      for (float by : {-30.0f, -10.0f, 0.0f, 10.0f, 30.0f}) {
        SCOPED_TRACE(std::string(name) + " uniform " + std::to_string(u) + " ball y " + std::to_string(by));
        TPoint last = f->get_position(u, TPoint(-52.5f, by));
        for (int i = -524; i <= 525; ++i) {
          TPoint p = f->get_position(u, TPoint(i / 10.0f, by));
          ASSERT_GE(p.x, last.x - 1e-3f) << "ball x " << i / 10.0f;
          last = p;
        }
        TPoint deep = f->get_position(u, TPoint(-20, by));
        TPoint normal = f->get_position(u, TPoint(-19.9f, by));
        EXPECT_LT(std::hypot(deep.x - normal.x, deep.y - normal.y), 2.0f);
      }
    }
  }
}

TEST_F(ShippedData, BuiltInFormationIsTheShippedFirstOne) {
  TLQP* shipped = nullptr;
  load(shipped);
  formations("");
  TLQP* builtin = nullptr;
  load(builtin);
  ASSERT_EQ(builtin->formation_count, 1);
  EXPECT_STREQ(builtin->formations[0].name, shipped->formations[0].name);
  for (int s = 0; s < FORMATION_SLOTS; ++s) {
    EXPECT_EQ(builtin->formations[0].posts[s], shipped->formations[0].posts[s]);
    EXPECT_EQ(builtin->formations[0].modes[s], shipped->formations[0].modes[s]);
  }
}

// ------------------------------------------------------------ position rule

class PositionRule : public FormationFiles {
 protected:
  void SetUp() override {
    FormationFiles::SetUp();
    // Slot 0 (uniform 2): base (10, 0) in every mode, deep factors (0.5, 0.1),
    // normal factors (0.2, 0.3), x in [-40, 30].
    // Slot 1 (uniform 3): the same but behind the ball, x in [-40, 40].
    // Slot 2 (uniform 4): BASE (1, 2) and EXPANDED (3, 4), factors 0.
    posts(post_line("right_defense", {10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 0.5, 0.1, 0.2, 0.3, 0, -40, 30}) +
          post_line("left_defense", {10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 0, 0, 0, 0, 1, -40, 40}) +
          post_line("right_wing_defense", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 0, 0, 0, -50, 50}));
    formations(block("4-3-3", TEN));
    load(f);
  }
  TLQP* f = nullptr;
};

TEST_F(PositionRule, AttractionSwitchesToDeepFactorsAtMinusTwenty) {
  struct Row {
    TPoint ball;
    TPoint expected;
  } rows[] = {
      {TPoint(-20, 10), TPoint(10 - 10, 1)},        // deep: (0.5, 0.1)
      {TPoint(-19.9f, 10), TPoint(10 - 3.98f, 3)},  // normal: (0.2, 0.3)
      {TPoint(100, 0), TPoint(30, 0)},              // held at max_x
      {TPoint(-200, 0), TPoint(-40, 0)},            // held at min_x
  };
  for (const Row& row : rows) {
    TPoint p = f->get_position(2, row.ball);
    EXPECT_NEAR(p.x, row.expected.x, 1e-4) << row.ball.x;
    EXPECT_NEAR(p.y, row.expected.y, 1e-4) << row.ball.x;
  }
  TPoint a = f->calc_position_by_attraction(2, TPoint(-19.9f, 10));
  EXPECT_NEAR(a.x, 6.02, 1e-4);
  // The two-point form uses the given base.
  TPoint b = f->get_position(2, TPoint(0, 10), TPoint(-5, -5));
  EXPECT_NEAR(b.x, -5, 1e-4);
  EXPECT_NEAR(b.y, -2, 1e-4);
}

TEST_F(PositionRule, BehindBallKeepsThePostBehindTheBall) {
  // Formation x 10: one-point form 5 m further back, two-point form not.
  EXPECT_EQ(f->get_position(3, TPoint(30, 0)).x, 5);
  EXPECT_EQ(f->get_position(3, TPoint(30, 0), TPoint(10, 0)).x, 10);
  EXPECT_EQ(f->get_position(3, TPoint(2, 0)).x, 2);
  EXPECT_EQ(f->get_position(3, TPoint(2, 0), TPoint(10, 0)).x, 2);
}

TEST_F(PositionRule, TeamModeSelectsTheBasePoint) {
  EXPECT_EQ(f->get_current_base(4).x, 3);  // EXPANDED after construction
  struct Row {
    Integrity mode;
    float x;
  } rows[] = {{BASE, 1}, {EXPANDED, 3}, {H_EXPANDED, 5}, {V_EXPANDED, 7},
              {INTEGRATED, 9}, {H_INTEGRATED, 11}, {V_INTEGRATED, 13}};
  for (const Row& row : rows) {
    f->set_team_mode(row.mode);
    EXPECT_EQ(f->get_current_base(4).x, row.x) << row.mode;
  }
}

TEST_F(PositionRule, OutOfRangeSlotsAndUniformsGetTheirFallbacks) {
  for (int slot : {10, -1, 1000}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(f->base_pos(slot), TPoint(0, 0));
    EXPECT_EQ(f->expanded_base_pos(slot), TPoint(0, 0));
    EXPECT_FALSE(f->TForm_Config::behind_ball(slot));
    EXPECT_EQ(f->min_x(slot), -50);
    EXPECT_EQ(f->max_x(slot), 50);
    EXPECT_EQ(f->TForm_Config::post(slot).post, right_defense);
    EXPECT_EQ(f->TPositioning::get_position(slot, TPoint(1, 1)), TPoint(-50, 0));
    EXPECT_EQ(f->TPositioning::calc_position_by_attraction(slot, TPoint(1, 1)), TPoint(0, 52));
    EXPECT_EQ(f->TPositioning::limit_min_max(slot, 99), 99);
  }
  for (int u : {1, 12, 0, -3}) {
    SCOPED_TRACE(u);
    EXPECT_EQ(f->get_position(u, TPoint(0, 0)), TPoint(-50, 0));
    EXPECT_EQ(f->get_position(u, TPoint(0, 0), TPoint(1, 1)), TPoint(-50, 0));
    EXPECT_EQ(f->get_current_base(u), TPoint(-50, 0));
    EXPECT_EQ(f->post(u).post, right_defense);  // the post of slot 0
    EXPECT_EQ(f->general_task(u), 0);
    EXPECT_EQ(f->limit_min_max(u, 99), 99);
  }
  EXPECT_EQ(f->limit_min_max(2, 99), 30);
  EXPECT_EQ(f->get_post_position(0, TPoint(100, 0)), TPoint(30, 0));
  EXPECT_EQ(f->general_task(static_cast<Player_Post>(19)), 0);
  EXPECT_EQ(f->general_task(static_cast<Player_Post>(-1)), 0);
  EXPECT_EQ(f->formations[0].player_post(10), center_defense);
  EXPECT_EQ(f->formations[0].player_mode(-1), 0);
}

TEST_F(PositionRule, ChangeTaskSwapsSlotsEvenWithTheGoalie) {
  EXPECT_EQ(f->post_uniform[right_defense], 2);  // the goalie's entry was overwritten
  EXPECT_EQ(f->post_uniform[left_attack], 11);
  EXPECT_EQ(f->post_uniform[sweeper], 0);

  EXPECT_FALSE(f->change_task(0, 3));
  EXPECT_FALSE(f->change_task(3, 12));
  ASSERT_TRUE(f->change_task(1, 3));
  // Uniform 3 now holds no slot: the goalie's answers, never an out-of-range read.
  EXPECT_EQ(f->uniform_slot[3], -1);
  EXPECT_EQ(f->post(3).post, right_defense);
  EXPECT_EQ(f->get_position(3, TPoint(0, 0)), TPoint(-50, 0));
  EXPECT_EQ(f->get_current_base(3), TPoint(0, 0));
  EXPECT_EQ(f->calc_position_by_attraction(3, TPoint(0, 0)), TPoint(0, 52));
  EXPECT_FALSE(f->behind_ball(3));
  EXPECT_EQ(f->limit_min_max(3, 99), 99);
  // The goalie holds slot 1 but uniform 1 still gets no field position.
  EXPECT_EQ(f->post(1).post, left_defense);
  EXPECT_EQ(f->get_position(1, TPoint(0, 0)), TPoint(-50, 0));
  EXPECT_EQ(f->post_uniform[left_defense], 1);
  EXPECT_EQ(f->post_uniform[right_defense], 3);
}

TEST(FormationReaders, GetFloatAndGetIntegerStepOverDelimiters) {
  char text[] = "1.5,  -2e1) 7x 0x10 .5";
  char* c = text;
  EXPECT_EQ(TForm_Config::get_float(&c, true), 1.5f);
  EXPECT_EQ(TForm_Config::get_float(&c, true), -20.0f);
  EXPECT_EQ(TForm_Config::get_float(&c, true), 7.0f);
  EXPECT_EQ(TForm_Config::get_float(&c, true), 0.0f);  // decimal only
  EXPECT_EQ(TForm_Config::get_float(&c, false), 0.5f);
  EXPECT_EQ(*c, '\0');

  char ints[] = "12}  34) x";
  c = ints;
  EXPECT_EQ(TForm_Config::get_integer(&c, true), 12);
  EXPECT_EQ(TForm_Config::get_integer(&c, false), 34);
  EXPECT_EQ(*c, ')');

  char word[] = "abcdefgh rest";
  char out[4];
  c = word;
  TForm_Config::get_string(&c, out, sizeof(out));
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(*c, ' ');
}

}  // namespace
