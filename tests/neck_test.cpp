// Neck and view management: the freshness of a direction over the sight
// history and its cache, the view rules, the search without a known ball
// and the head direction choice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frame/core.h"
#include "player/neck.h"
#include "support/agent_process.h"
#include "support/core_fixture.h"
#include "support/scene.h"
#include "support/udp_sink.h"
#include "support/world_setup.h"

namespace {

using scene::polar;

const float kNever = std::pow(0.9f, 29);  // freshness of a direction unseen for 29 cycles

class Neck_Test : public script::Player_Fixture {
 protected:
  void SetUp() override {
    source_dir_ = std::make_unique<script::Working_Dir>(AGENT_SOURCE_DIR);  // the formation files
    Player_Fixture::SetUp();
    script::set_in_play(c);
    c->local_cycle = 100;
    c->server_cycle = 500;
    c->inf.see.time_ = 99;  // no sight this cycle
    me = map->me;
    me->pos = TPoint(0, 0);
    me->pos_chance = 1;
    me->vel_chance = 1;
    me->body_theta = me->head_theta = me->neck_theta = 0;
    map->ball.pos_chance = 1;
    map->ball.vel_chance = 1;
    map->offside_line = map->predicted_offside_line = 30;
    sink.connect_agent();
  }
  void TearDown() override {
    Player_Fixture::TearDown();
    source_dir_.reset();
  }

  TNeck_Manager& neck() { return c->neck_manager; }
  // A sight of cycle t with my head toward dir and a view width degrees wide.
  void sight(int t, float dir, float width) {
    const int s = TNeck_Manager::ring_slot(t);
    neck().view_dirs[s] = {dir, t};
    neck().view_widths[s] = {width, t};
  }
  void place_ball(TPoint p, TPoint v = TPoint(0, 0)) {
    map->ball.pos = p;
    map->ball.vel = v;
  }
  // A player seen this cycle at p with its body toward body.
  TPlayer& seen(TPlayer& pl, TPoint p, float body) {
    pl = TPlayer();
    pl.pos = p;
    pl.body_theta = body;
    pl.theta_known = true;
    pl.pos_chance = 1;
    pl.vel_chance = 1;
    pl.time = c->local_cycle;
    return pl;
  }
  TPlayer& opponent(int unum, TPoint p, float body) { return seen(map->opponents[unum], p, body); }
  TPlayer& teammate(int unum, TPoint p, float body) { return seen(map->teammates[unum], p, body); }
  // The last sight arrived offset_ms after (negative: before) the last
  // sense_body.
  void see_offset(int offset_ms) {
    c->last_sense_ms = 10000;
    c->last_see_ms = 10000 + offset_ms;
  }
  void view(V_Width w, V_Quality q) {
    c->inf.sense.view_width = w;
    c->inf.sense.view_quality = q;
  }
  // The rule label the last view choice logged, "" none.
  std::string view_rule() const {
    std::string rule;
    for (const std::string& line : script::core_log_lines())
      if (line.rfind("log 76: CV ", 0) == 0) rule = line.substr(8);
    return rule;
  }
  // The head direction relative to the body the queued turn_neck leads to.
  float chosen_head() const { return c->my_head_angle() + (c->neck_cmd.cycle == c->local_cycle ? c->neck_cmd.angle : 0); }

  std::unique_ptr<script::Working_Dir> source_dir_;
  script::Udp_Sink sink;
  TPlayer* me = nullptr;
};

TEST_F(Neck_Test, KnowledgeCountsCyclesSinceEachPartWasSeen) {
  struct Sight {
    int age;
    float dir, width;
  };
  struct Row {
    const char* what;
    std::vector<Sight> sights;
    float dir, width;
    float knowledge, min_knowledge;
  } rows[] = {
      {"seen in this cycle's sight", {{0, 0, 90}}, 0, 30, 1, 1},
      {"seen 10 cycles ago", {{10, 0, 90}}, 0, 30, std::pow(0.9f, 10), std::pow(0.9f, 10)},
      {"the newest sight counts", {{10, 0, 90}, {4, 10, 90}}, 0, 30, std::pow(0.9f, 4), std::pow(0.9f, 4)},
      {"seen 28 cycles ago, the oldest looked back on", {{28, 0, 90}}, 0, 30, std::pow(0.9f, 28),
       std::pow(0.9f, 28)},
      {"seen 29 cycles ago counts as never", {{29, 0, 90}}, 0, 30, kNever, kNever},
      {"never seen", {}, 0, 30, kNever, kNever},
      {"half now, half never", {{0, 0, 90}}, 45, 30, (1 + kNever) / 2, kNever},
      // Parts 10..45 now and 45..50 three cycles ago; the two sights' shared
      // edge makes a part of no width, which does not count as unseen.
      {"an eighth 3 cycles ago, the rest now", {{0, 0, 90}, {3, 90, 90}}, 30, 40,
       (35 + 5 * std::pow(0.9f, 3)) / 40, std::pow(0.9f, 3)},
      {"across -180/180", {{2, 180, 90}}, -175, 20, std::pow(0.9f, 2), std::pow(0.9f, 2)},
  };
  for (const Row& row : rows) {
    c->neck_manager = TNeck_Manager();
    for (const Sight& s : row.sights) sight(c->local_cycle - s.age, s.dir, s.width);
    EXPECT_NEAR(neck().knowledge(row.dir, row.width), row.knowledge, 1e-5) << row.what;
    EXPECT_NEAR(neck().min_knowledge(row.dir, row.width), row.min_knowledge, 1e-5) << row.what;
    // Toward a point: the direction from my position.
    me->pos = TPoint(10, -5);
    EXPECT_NEAR(neck().knowledge(me->pos + polar(20, row.dir), row.width), row.knowledge, 1e-5) << row.what;
    me->pos = TPoint(0, 0);
  }
}

TEST_F(Neck_Test, KnowledgeIsCachedPerFiveDegreesCycleAndWidth) {
  EXPECT_EQ(TNeck_Manager::cache_slot(180), 71);
  EXPECT_EQ(TNeck_Manager::cache_slot(-180), 71);
  EXPECT_EQ(TNeck_Manager::cache_slot(-178), 71);
  EXPECT_EQ(TNeck_Manager::cache_slot(-177), 0);
  EXPECT_EQ(TNeck_Manager::cache_slot(2.4f), 35);
  EXPECT_EQ(TNeck_Manager::cache_slot(540), 71);

  sight(c->local_cycle, 180, 90);
  EXPECT_FLOAT_EQ(neck().knowledge(180, 30), 1);
  // The sight history changes: -180 shares the cached answer of 180 for this
  // cycle and width ...
  c->neck_manager.view_dirs[TNeck_Manager::ring_slot(c->local_cycle)].cycle = -2;
  EXPECT_FLOAT_EQ(neck().knowledge(-180, 30), 1);
  EXPECT_FLOAT_EQ(neck().knowledge(179, 30), 1);
  // ... another width recomputes and replaces the entry ...
  EXPECT_NEAR(neck().knowledge(-180, 20), kNever, 1e-6);
  EXPECT_NEAR(neck().knowledge(180, 30), kNever, 1e-6);
  // ... and so does the next cycle.
  sight(c->local_cycle, 180, 90);
  c->local_cycle += 1;
  EXPECT_NEAR(neck().knowledge(180, 30), 0.9f, 1e-6);
}

TEST_F(Neck_Test, KnowledgeOfNoWidthOrNoDirectionStaysInRange) {
  sight(c->local_cycle, 0, 90);
  struct Row {
    const char* what;
    float dir, width, expected;
  } rows[] = {
      {"width 0: the centre direction, seen", 40, 0, 1},
      {"width 0: the centre direction, unseen", 50, 0, kNever},
      {"a negative width counts as 0", 40, -10, 1},
      {"a width that is no number counts as 0", 40, std::numeric_limits<float>::quiet_NaN(), 1},
      {"a direction that is no number is not known", std::numeric_limits<float>::quiet_NaN(), 30, 0},
      {"an infinite direction is not known", std::numeric_limits<float>::infinity(), 30, 0},
      {"more than the full circle is the full circle", 0, 1000, (90 + 270 * kNever) / 360},
  };
  for (const Row& row : rows) {
    c->neck_manager.knowledge_cache[TNeck_Manager::cache_slot(std::isfinite(row.dir) ? row.dir : 0)].cycle = -35;
    c->neck_manager.min_knowledge_cache[TNeck_Manager::cache_slot(std::isfinite(row.dir) ? row.dir : 0)].cycle = -35;
    const float k = neck().knowledge(row.dir, row.width);
    EXPECT_NEAR(k, row.expected, 1e-5) << row.what;
    const float m = neck().min_knowledge(row.dir, row.width);
    EXPECT_TRUE(m >= 0 && m <= 1) << row.what << " " << m;
  }
  // My own position as the point: direction 0.
  EXPECT_FLOAT_EQ(neck().knowledge(me->pos, 30), 1);
}

TEST_F(Neck_Test, EachNewSightIsRecordedWithHeadAndViewWidth) {
  me->head_theta = 37;
  me->see_time = c->local_cycle;
  c->inf.sense.view_width = WIDE;
  neck().apply_cycle_change();  // no sight this cycle
  EXPECT_EQ(neck().view_dirs[TNeck_Manager::ring_slot(c->local_cycle)].cycle, -2);

  c->inf.see.time_ = c->local_cycle;
  neck().apply_cycle_change();
  const int s = TNeck_Manager::ring_slot(c->local_cycle);
  EXPECT_EQ(neck().view_dirs[s].cycle, c->local_cycle);
  EXPECT_FLOAT_EQ(neck().view_dirs[s].dir, 37);
  EXPECT_EQ(neck().view_widths[s].cycle, c->local_cycle);
  EXPECT_FLOAT_EQ(neck().view_widths[s].width, 180);
  EXPECT_FLOAT_EQ(neck().knowledge(37 + 80, 20), 1);
}

TEST_F(Neck_Test, WithoutAKnownBallTheBodyScansAndTheHeadLooksAhead) {
  place_ball(TPoint(10, 0));
  map->ball.pos_chance = 0.3f;
  c->inf.sense.head_angle = 30;
  c->inf.see.time_ = c->local_cycle;  // a sight this cycle
  neck().manage_neck();
  EXPECT_EQ(c->body_cmd.cycle, c->local_cycle);
  EXPECT_STREQ(c->body_cmd.text, "(turn 85.0)");  // view 90 less the overlap of 5
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck -30.0)");
  EXPECT_EQ(view_rule(), "");

  // No sight: the body stays.
  c->body_cmd.cycle = NO_CYCLE;
  c->inf.see.time_ = c->local_cycle - 1;
  neck().manage_neck();
  EXPECT_NE(c->body_cmd.cycle, c->local_cycle);
  EXPECT_EQ(c->neck_cmd.cycle, c->local_cycle);

  // At a multiple of 3000 of the game clock the full choice runs.
  c->server_cycle = 3000;
  neck().manage_neck();
  EXPECT_NE(view_rule(), "");
}

TEST_F(Neck_Test, ViewRules) {
  struct Row {
    const char* what;
    V_Width width;
    V_Quality quality;
    int see_offset_ms;
    TPoint ball;
    int mate;        // a teammate at mate_pos when not 0
    TPoint mate_pos;
    const char* rule;
    const char* sent;  // "" when nothing is sent
    bool narrow_on_see;
  } rows[] = {
      {"next sight next cycle, normal view: keep it", NORMAL, HIGH, 0, TPoint(20, 0), 0, {}, "CV 1", "", false},
      {"sight due now with a narrow view", NARROW, HIGH, 0, TPoint(20, 0), 0, {}, "CV 2",
       "(change_view normal high)", true},
      {"ball far behind", NARROW, HIGH, 50, TPoint(-10, 1), 0, {}, "CV 3", "(change_view wide high)", false},
      {"ball far to the back side", WIDE, HIGH, 0, polar(10, 120), 0, {}, "CV 4", "(change_view normal high)",
       false},
      {"I am fastest, far from the ball", WIDE, HIGH, 0, TPoint(20, 0), 0, {}, "CV 6", "(change_view normal high)",
       false},
      {"a teammate is fastest, far from the ball", WIDE, HIGH, 0, TPoint(30, 30), 8, TPoint(30, 22), "CV 8",
       "(change_view normal high)", false},
      {"a teammate has the ball, I am far", WIDE, HIGH, 0, TPoint(20, 0), 8, TPoint(20.5f, 0), "CV 9",
       "(change_view narrow high)", false},
      {"a teammate has the ball next to me", WIDE, HIGH, 0, TPoint(2, 0), 8, TPoint(2.5f, 0), "CV 10",
       "(change_view narrow high)", false},
  };
  for (const Row& row : rows) {
    script::core_log_lines().clear();
    sink.drain();
    map->teammate_intercepts[8] = Ball_Intercept_Info();
    map->teammate_intercepts[script::Player_Fixture::kMe] = Ball_Intercept_Info();
    map->teammates[8] = TPlayer();
    if (row.mate != 0) teammate(row.mate, row.mate_pos, 180);
    c->local_cycle += 1;  // fresh estimates
    c->inf.see.time_ = c->local_cycle - 1;
    view(row.width, row.quality);
    see_offset(row.see_offset_ms);
    place_ball(row.ball);
    c->narrow_view_on_see = !row.narrow_on_see;
    neck().management();
    EXPECT_EQ(view_rule(), row.rule) << row.what;
    std::vector<std::string> sent = sink.drain();
    if (row.sent[0] == 0) {
      EXPECT_TRUE(sent.empty()) << row.what;
    } else {
      ASSERT_EQ(sent.size(), 1u) << row.what;
      EXPECT_EQ(sent[0], script::datagram(row.sent)) << row.what;
    }
    EXPECT_EQ(c->narrow_view_on_see, row.narrow_on_see) << row.what;
    // The view in force is kept in the world model's history.
    EXPECT_FLOAT_EQ(map->viewwidth.get(c->local_cycle, -1), static_cast<float>(c->inf.sense.view_width)) << row.what;
  }
}

// The weight table's entries that depend on my position, for both signs of
// my y (and both sides of the x limits): A and B near their goal on the
// side of the goal's post, C near their goal in the middle, D deep in our
// half, E and G on my own flank's side (0.1 when my y > 0), F and H on the
// far one.
TEST_F(Neck_Test, PositionDependentWeightsFollowMyPlace) {
  const int OFF = 1;  // the race: not uncertain, and we win it
  struct Row {
    const char* entry;
    bool with_ball;
    float ball_x;
    int task, race;
    TPoint me;
    int point;
    float weight;
  } rows[] = {
      {"A", true, 20, 0, 0, TPoint(41, 9), 13, 20},      {"A", true, 20, 0, 0, TPoint(41, -9), 13, 2},
      {"A", true, 20, 0, 0, TPoint(39, 9), 13, 2},       {"B", true, 20, 0, 0, TPoint(41, -9), 14, 20},
      {"B", true, 20, 0, 0, TPoint(41, 9), 14, 2},       {"C", true, 20, 0, 0, TPoint(41, 11), 25, 25},
      {"C", true, 20, 0, 0, TPoint(41, -11), 25, 25},    {"C", true, 20, 0, 0, TPoint(41, 12), 25, 2},
      {"C", true, 20, 0, 0, TPoint(39, 0), 25, 2},       {"D", false, -30, 0, OFF, TPoint(-16, 5), 1, 0.8f},
      {"D", false, -30, 0, OFF, TPoint(-16, -5), 3, 0.8f}, {"D", false, -30, 0, OFF, TPoint(-14, -5), 1, 0.1f},
      {"E", false, 0, 0, OFF, TPoint(0, 5), 1, 0.1f},    {"E", false, 0, 0, OFF, TPoint(0, -5), 1, 0.9f},
      {"F", false, 0, 0, OFF, TPoint(0, 5), 3, 0.9f},    {"F", false, 0, 0, OFF, TPoint(0, -5), 3, 0.1f},
      {"G", false, 20, 1, OFF, TPoint(0, 5), 18, 0.1f},  {"G", false, 20, 1, OFF, TPoint(0, -5), 18, 0.9f},
      {"H", false, 20, 1, OFF, TPoint(0, 5), 19, 0.9f},  {"H", false, 20, 1, OFF, TPoint(0, -5), 19, 0.1f},
  };
  for (const Row& r : rows) {
    const TNeck_Manager::Weights w = TNeck_Manager::point_weights(r.with_ball, r.ball_x, r.task, r.race, r.me);
    EXPECT_FLOAT_EQ(w.point[r.point], r.weight) << r.entry << " at " << r.me.x << ", " << r.me.y;
  }
}

TEST_F(Neck_Test, RaceRulesNarrowOrWidenTheView) {
  // A close race with an opponent: narrow to follow the ball.
  place_ball(TPoint(4, 0));
  opponent(3, TPoint(8.5f, 0), 180);
  view(WIDE, HIGH);
  see_offset(0);
  neck().management();
  EXPECT_EQ(view_rule(), "CV 7");
  EXPECT_EQ(sink.drain(), std::vector<std::string>{script::datagram("(change_view narrow high)")});
}

TEST_F(Neck_Test, HeadTurnsToTheFirstCandidateWhenNothingScores) {
  // The goalie without a fresh ball: every direction that does not show the
  // ball scores 0, and the ball is behind.
  c->is_goalie = 1;
  place_ball(TPoint(-2, 0));
  map->ball.pos_chance = 0.9f;
  c->inf.sense.head_angle = 20;
  neck().management();
  for (float s : neck().scores) EXPECT_EQ(s, 0);
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck -110.0)");
  EXPECT_FLOAT_EQ(chosen_head(), -90);
}

TEST_F(Neck_Test, HeadTurnsTowardAForgottenBall) {
  place_ball(polar(20, 60));
  map->ball.pos_chance = 0.3f;
  map->ball.forgot = true;
  neck().management();
  const float head = chosen_head();
  EXPECT_LE(std::fabs(head - 60), 22.5f) << head;
  // The same ball seen this cycle leaves the head to the rest of the field.
  map->ball.forgot = false;
  map->ball.pos_chance = 1;
  sight(c->local_cycle, 60, 90);
  c->local_cycle += 1;
  neck().management();
  EXPECT_GT(std::fabs(chosen_head() - 60), 22.5f) << chosen_head();
}

TEST_F(Neck_Test, NearTheirGoalAboutToHaveTheBallTheHeadLooksAtTheGoalie) {
  me->pos = TPoint(40, 0);
  place_ball(TPoint(40.6f, 0));  // kickable next cycle, not mine yet
  c->ball_owner = 0;
  TPlayer& goalie = opponent(1, TPoint(50, 8), 180);
  goalie.goalie = 1;
  goalie.pos_chance = 0.9f;
  neck().management();
  EXPECT_TRUE(logged("log 76: LOOK at goalie!!"));
  // The goalie lies well inside the view (the opponents' fall-off is 20).
  const float to_goalie = std::atan2(8.0f, 10.0f) * 180 / scene::kPi;
  EXPECT_LE(std::fabs(chosen_head() - to_goalie), (c->inf.sense.view_width - 20) / 2.0f) << chosen_head();
}

}  // namespace
