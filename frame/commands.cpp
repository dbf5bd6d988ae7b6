// Command primitives: check and correct the argument, form the protocol
// text, and queue it in the record of its kind for this cycle (the dispatcher
// sends it after the decision) or send it at once (change_view, move).
#include <cmath>
#include <cstdio>

#include "frame/core.h"
#include "frame/transfer.h"
#include "frame/utils.h"

namespace {

// Holds command_mutex for a scope unless the caller already holds it.
class Command_Lock {
 public:
  // A caller that already holds the mutex passes locked as true; the guard then keeps a null
  // pointer and neither locks nor unlocks.
  Command_Lock(pthread_mutex_t* mutex, bool locked) : mutex_(locked ? nullptr : mutex) {
    if (mutex_ != nullptr) pthread_mutex_lock(mutex_);
  }
  ~Command_Lock() {
    if (mutex_ != nullptr) pthread_mutex_unlock(mutex_);
  }
  Command_Lock(const Command_Lock&) = delete;
  Command_Lock& operator=(const Command_Lock&) = delete;

 private:
  pthread_mutex_t* mutex_;
};

// Protocol word for a view width; any width other than NARROW or WIDE goes out as "normal".
const char* width_word(V_Width width) {
  switch (width) {
    case NARROW:
      return "narrow";
    case WIDE:
      return "wide";
    default:
      return "normal";
  }
}

// Any quality other than LOW goes out as "high".
const char* quality_word(V_Quality quality) { return quality == LOW ? "low" : "high"; }

}  // namespace

// Logs only when a body command is already queued for this cycle, which the caller's new command
// is about to replace; the level lets kick log apart from turn and dash.
void TCore::replace_body_log(int level) const {
  if (body_cmd.cycle != local_cycle) return;
  switch (body_cmd.kind) {
    case BODY_DASH:
      rlog(level, "DELETE: a dash action was in queue");
      break;
    case BODY_KICK:
      rlog(level, "DELETE: a kick action was in queue");
      break;
    case BODY_TURN:
      rlog(level, "DELETE: a turn action was in queue");
      break;
    default:
      break;
  }
}

// ---- Body actions ----

int TCore::turn(float moment, bool locked) {
  // The return codes are 1 when the command is queued, 3 when there is nothing to do, 0 when the
  // argument is refused and -1 when an immediate send fails. Every refusal also sets the body
  // record to NO_CYCLE, so a body command queued earlier in the cycle is dropped rather than kept.
  if (moment == 0) {
    rlog(35, "turn with zero angle!");
    body_cmd.cycle = NO_CYCLE;
    return 3;
  }
  // Not a number, or infinite, is out of range too (normalising would make
  // it 0 and queue a turn nobody asked for).
  if (!std::isfinite(moment)) {
    rerror("turn angle is not correct : ", moment);
    body_cmd.cycle = NO_CYCLE;
    return 0;
  }
  moment = get_normal_angle_deg(moment);
  if (moment < minmoment || moment > maxmoment) {
    rerror("turn angle is not correct : ", moment);
    body_cmd.cycle = NO_CYCLE;
    return 0;
  }
  // With inertia_moment 5 and speed 0.2 the factor is 2, so a wanted 30 is sent as 60; the result
  // is then clamped to the moment range.
  const float speed = inf.sense.speed;
  // Ask for more so that the body turns by the requested angle at this speed.
  if (map != nullptr && map->me != nullptr && map->me->vel_chance >= 0.4f)
    moment = moment * (1 + inertia_moment * speed);
  if (moment < minmoment) moment = minmoment;
  if (moment > maxmoment) moment = maxmoment;

  replace_body_log(35);
  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, "(turn %.1f)", moment);
  // The text is formed before the lock, so the lock covers only the writes to the record.
  Command_Lock lock(&command_mutex, locked);
  body_cmd.kind = BODY_TURN;
  body_cmd.power = 0;
  // dir keeps the turn the body will make, which is the sent moment divided by the same factor (60
  // gives back 30, or less once clamped).
  body_cmd.dir = moment / (1 + inertia_moment * speed);
  std::snprintf(body_cmd.text, sizeof body_cmd.text, "%s", text);
  body_cmd.cycle = local_cycle;
  return 1;
}

float TCore::correct_dash_power_for_stamina(float p, float stamina) const {
  // The stamina kept in reserve is the larger threshold plus power_buffer. For stamina 1000,
  // threshold 600 and buffer 100 the spare is 300: a power of 100 stays 100, 500 becomes 300, -500
  // becomes -150 (half the spare), and a spare of 0 or less gives 0.
  const float threshold = effort_dec_stamina > recover_dec_stamina ? effort_dec_stamina : recover_dec_stamina;
  const float spare = stamina - threshold - power_buffer;
  if (p >= 0) {
    float r = p < spare ? p : spare;
    return r < 0 ? 0 : r;
  }
  float half = 0.5f * spare;
  float m = -p < half ? -p : half;
  return m > 0 ? -m : 0;
}

float TCore::correct_dash_power(float p) const {
  return correct_dash_power_for_stamina(p, static_cast<float>(inf.sense.stamina));
}

int TCore::dash(float power, bool locked) {
  // While play is stopped, dash returns before any check and leaves a queued body command
  // untouched.
  if (play_stopped) return 3;
  // The stamina correction would turn a power that is not a number into a
  // backward dash.
  if (!std::isfinite(power)) {
    rerror("dash power is not correct : ", power);
    body_cmd.cycle = NO_CYCLE;
    return 0;
  }
  if (power == 0) {
    rlog(35, "dash with zero power!");
    body_cmd.cycle = NO_CYCLE;
    return 3;
  }
  // The replacement is logged before the correction, and a power corrected to zero still clears
  // the record.
  replace_body_log(35);
  power = correct_dash_power(power);
  if (power == 0) {
    rlog(35, "dash power corrected to zero!");
    body_cmd.cycle = NO_CYCLE;
    return 3;
  }
  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, "(dash %.1f)", power);
  Command_Lock lock(&command_mutex, locked);
  body_cmd.kind = BODY_DASH;
  body_cmd.power = power;
  body_cmd.dir = 0;
  std::snprintf(body_cmd.text, sizeof body_cmd.text, "%s", text);
  body_cmd.cycle = local_cycle;
  return 1;
}

int TCore::kick(float power, float dir, bool locked) {
  // Like dash, kick returns here with the record left as it was.
  if (play_stopped) return 3;
  // Our goalie holds the ball: a field player's kick is taken as done.
  if (goalie_catch == 1 && !is_goalie) return 1;
  // The direction goes out in -180..180, the range it is checked in.
  const float normal_dir = get_normal_angle_deg(dir);
  // The finiteness test is on the raw dir; the range test is on its normalised form.
  if (!std::isfinite(dir) || normal_dir < minmoment || normal_dir > maxmoment) {
    rerror("kick angle is not correct : ", dir);
    body_cmd.cycle = NO_CYCLE;
    return 0;
  }
  if (!std::isfinite(power)) {
    rerror("kick power is not correct : ", power);
    body_cmd.cycle = NO_CYCLE;
    return 0;
  }
  // Power is neither range-checked nor corrected here.
  if (power == 0) {
    rlog(35, "kick with zero power!");
    body_cmd.cycle = NO_CYCLE;
    return 3;
  }
  replace_body_log(30);
  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, "(kick %.1f %.1f)", power, normal_dir);
  Command_Lock lock(&command_mutex, locked);
  body_cmd.kind = BODY_KICK;
  body_cmd.power = power;
  body_cmd.dir = normal_dir;
  std::snprintf(body_cmd.text, sizeof body_cmd.text, "%s", text);
  body_cmd.cycle = local_cycle;
  return 1;
}

int TCore::tackle(float power) {
  // tackle checks nothing, takes no lock and replaces any queued body command without logging it.
  std::snprintf(body_cmd.text, sizeof body_cmd.text, "(tackle %.1f)", power);
  body_cmd.kind = BODY_TACKLE;
  body_cmd.power = power;
  body_cmd.dir = 0;
  body_cmd.cycle = local_cycle;
  return 1;
}

// ---- Other queued commands ----

int TCore::turn_neck(float angle, bool locked) {
  // Finiteness is taken before normalising, which could hide a bad value.
  const bool finite = std::isfinite(angle);
  angle = get_normal_angle_deg(angle);
  if (!finite || angle < minneckmoment || angle > maxneckmoment) {
    rerror("turn_neck angle is not correct :", angle);
    neck_cmd.cycle = NO_CYCLE;
    return 0;
  }
  // Angles of magnitude below one degree are not worth a command and return 3.
  if (std::fabs(angle) < 1) {
    rlog(35, "turn_neck angle is too small!");
    neck_cmd.cycle = NO_CYCLE;
    return 3;
  }
  if (neck_cmd.cycle == local_cycle) rlog(35, "DELETE: a turn_neck was in queue.");
  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, "(turn_neck %.1f)", angle);
  Command_Lock lock(&command_mutex, locked);
  neck_cmd.angle = angle;
  std::snprintf(neck_cmd.text, sizeof neck_cmd.text, "%s", text);
  neck_cmd.cycle = local_cycle;
  return 1;
}

int TCore::say(const char* text) {
  // %.10s sends at most ten characters of the text; a null text sends an empty message.
  std::snprintf(say_cmd.text, sizeof say_cmd.text, "(say \"%.10s\")", text != nullptr ? text : "");
  say_cmd.cycle = local_cycle;
  return 1;
}

int TCore::attention_to(int unum) {
  // Only another teammate can be listened to: the server refuses our own
  // number.
  if (unum == inf.sense.focus_target || unum < 1 || unum > 11 || unum == inf.uniform) return 3;
  std::snprintf(attention_cmd.text, sizeof attention_cmd.text, "(attentionto our %d)", unum);
  attention_cmd.cycle = local_cycle;
  return 1;
}

int TCore::attention_off() {
  // A focus target of 0 means attention is already off.
  if (inf.sense.focus_target == 0) return 3;
  std::snprintf(attention_cmd.text, sizeof attention_cmd.text, "(attentionto off)");
  attention_cmd.cycle = local_cycle;
  return 1;
}

int TCore::point_to(float dist, float dir) {
  std::snprintf(point_cmd.text, sizeof point_cmd.text, "(pointto %.1f %.1f)", dist, dir);
  point_cmd.cycle = local_cycle;
  return 1;
}

int TCore::point_off() {
  std::snprintf(point_cmd.text, sizeof point_cmd.text, "(pointto off)");
  point_cmd.cycle = local_cycle;
  return 1;
}

// ---- Sent at once ----

int TCore::change_view(V_Width width, V_Quality quality, bool) {
  rlog(40, "Change_View");
  // Asking for the view already in the snapshot returns 3. The third argument is not used.
  if (width == inf.sense.view_width && quality == inf.sense.view_quality) {
    view_cmd.cycle = NO_CYCLE;
    return 3;
  }
  if (view_cmd.cycle == local_cycle) rlog(40, "DELETE: a change_view was in queue.");
  std::snprintf(view_cmd.text, sizeof view_cmd.text, "(change_view %s %s)", width_word(width),
                quality_word(quality));
  view_cmd.quality = quality;
  view_cmd.width = width;
  view_cmd.cycle = local_cycle;
  // A failed send leaves the record queued for this cycle, and the snapshot
  // keeps the view the server still has.
  if (net == nullptr || net->send_message(view_cmd.text) != 0) {
    rerror("change_view not sent:", view_cmd.text);
    return -1;
  }
  // On success the record moves to last_view_cmd, its cycle goes to -1 so it is not queued again,
  // and the snapshot takes the new view before the next sense_body confirms it.
  last_view_cmd = view_cmd;
  view_cmd.cycle = -1;
  inf.sense.view_width = width;
  inf.sense.view_quality = quality;
  return 1;
}

int TCore::move(float x, float y) {
  // A point that is not a number is never sent: the server would read the
  // text as garbage.
  if (!std::isfinite(x) || !std::isfinite(y)) return -1;
  // Once the server cycle has run out, the move would land in the next one, so it is not sent.
  if (server_cycle_over()) return -1;
  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, "(move %.2f %.2f)", x, y);
  int result = net->send_message(text);
  // The server carries out one body command a cycle and counts a move as
  // one: a turn or dash sent after it in the same cycle would be refused,
  // so the move takes the cycle's body action.
  if (result == 0) action_sent_cycle = local_cycle;
  return result;
}

bool TCore::server_cycle_over() const {
  // A cycle start of 0 means no sense_body has been timed yet, and then the cycle is never over.
  // With a 100 ms step the limit is 100000 µs after the start.
  return cycle_start_us > 0 && wall_clock_us() - cycle_start_us >= 1000LL * simulator_step;
}

void TCore::note_sense_body_arrival(long long arrival_us) {
  // Arrival times of 0 or less carry no timing and are ignored.
  if (arrival_us <= 0) return;
  const long long period = 1000LL * simulator_step;
  const long long predicted = cycle_start_us + period;
  // With a 100 ms step and a start of 1000000 µs the prediction is 1100000. An arrival at 1090000
  // (early) resets the start to 1090000. One at 1140000 is late by 40000, so the start becomes
  // 1105000, which lets a single slow datagram move the estimate by only an eighth of its
  // lateness. An arrival a full period or more late resets the start.
  if (cycle_start_us == 0 || arrival_us <= predicted || arrival_us - predicted >= period)
    cycle_start_us = arrival_us;
  else
    cycle_start_us = predicted + (arrival_us - predicted) / 8;
}

// ---- Record tests ----

bool TCore::action_is_update() const { return body_cmd.cycle == local_cycle; }
// Each *_is_update test is true when that record is queued for the current cycle.
bool TCore::change_view_is_update() const { return view_cmd.cycle == local_cycle; }
bool TCore::point_to_is_update() const { return point_cmd.cycle == local_cycle; }
bool TCore::attention_to_is_update() const { return attention_cmd.cycle == local_cycle; }
bool TCore::turn_neck_is_update() const { return neck_cmd.cycle == local_cycle; }
bool TCore::say_is_update() const { return say_cmd.cycle == local_cycle; }
// A body command counts as sent if it went out this cycle or the previous one; the other sent
// tests need exactly the previous cycle.
bool TCore::an_action_sent() const { return last_body_cmd.cycle >= local_cycle - 1; }
bool TCore::a_change_view_sent() const { return last_view_cmd.cycle == local_cycle - 1; }
bool TCore::a_turn_neck_sent() const { return last_neck_cmd.cycle == local_cycle - 1; }
bool TCore::a_say_sent() const { return last_say_cmd.cycle == local_cycle - 1; }

// ---- Argument checks and corrections ----

bool TCore::turn_angle_is_correct(float a) const {
  a = get_normal_angle_deg(a);
  return a >= minmoment && a <= maxmoment;
}

bool TCore::turn_neck_angle_is_correct(float a) const {
  a = get_normal_angle_deg(a);
  return a >= minneckmoment && a <= maxneckmoment;
}

// Unlike the turn checks, this angle is not normalised first.
bool TCore::can_face_angle_from_body_with_neck(float a) const { return a >= minneckang && a <= maxneckang; }

bool TCore::dash_power_is_correct(float p) const { return p >= minpower && p <= maxpower; }

float TCore::make_power_in_range(float p) const {
  if (p < minpower) return minpower;
  if (p > maxpower) return maxpower;
  return p;
}

// Kick power passes through unchanged.
float TCore::correct_kick_power(float p) const { return p; }

// The acceleration one unit of dash power gives at the current effort; max_dash_effect scales it
// by maxpower.
float TCore::dash_rate() const { return dash_power_rate * inf.sense.effort; }

float TCore::max_dash_effect() const { return dash_power_rate * inf.sense.effort * maxpower; }

// The inverse of turn's compensation: at factor 2 a moment of 60 turns the body by 30.
float TCore::effective_turn(float moment, float speed) const { return moment / (1 + inertia_moment * speed); }

float TCore::effective_turn(float moment) const { return effective_turn(moment, inf.sense.speed); }

float TCore::max_effective_turn(float speed) const { return maxmoment / (1 + inertia_moment * speed); }

float TCore::max_effective_turn() const { return max_effective_turn(inf.sense.speed); }

float TCore::min_effective_turn(float speed) const { return minmoment / (1 + inertia_moment * speed); }

float TCore::min_effective_turn() const { return min_effective_turn(inf.sense.speed); }

// ---- Ball tests ----

bool TCore::ball_is_kickable() const {
  // Kickable needs our own record, a distance below kickable_area, a known ball position and the
  // ball owner set to our uniform number.
  if (map == nullptr || map->me == nullptr) return false;
  const TPoint gap = map->ball.pos - map->me->pos;
  return length(gap) < kickable_area && map->ball.know_pos() && ball_owner == inf.uniform;
}

bool TCore::ball_is_mine() const { return ball_is_kickable(); }

// ---- Kick-effect ring ----

int TCore::kick_effect_slot(int t) {
  // The C++ remainder keeps the sign of t, so a negative cycle is moved up into the ring: t = -1
  // gives the last slot.
  int r = t % KICK_EFFECT_RING_SIZE;
  return r < 0 ? r + KICK_EFFECT_RING_SIZE : r;
}

TPoint TCore::kick_effect(int t) const {
  const Kick_Effect& e = kick_effect_ring[kick_effect_slot(t)];
  // The stamp tells a slot's own cycle from one that has wrapped around to it; a stale slot counts
  // as no kick.
  return e.cycle == t ? e.vel : TPoint(0, 0);
}

void TCore::reset_kick_effect(int t) {
  Kick_Effect& e = kick_effect_ring[kick_effect_slot(t)];
  e.vel = TPoint(0, 0);
  e.cycle = t;
}

TPoint TCore::summarize_kick_effect(int from, int to, float decay) const {
  TPoint sum(0, 0);
  for (int t = from; t < to; ++t) {
    // Displacement the velocity added at t brings by cycle to.
    float factor = decay == 1 ? static_cast<float>(to - t)
                              : (1 - int_pow(decay, to - t)) / (1 - decay);
    sum = sum + kick_effect(t) * factor;
  }
  return sum;
}

TPoint TCore::summarize_kick_effect_vel(TPoint vel, int from, int to, float decay, float speed_max) const {
  // Each cycle adds that cycle's kick, scales the speed down to speed_max with its direction kept,
  // then applies the decay.
  for (int t = from; t < to; ++t) {
    vel = vel + kick_effect(t);
    float speed = length(vel);
    if (speed > speed_max && speed > 0) vel = vel * (speed_max / speed);
    vel = vel * decay;
  }
  return vel;
}

TPoint TCore::last_kick_effect() const {
  // Entry 3 of the history is the one read as the last kick; a negative cycle there means there is
  // none.
  return kick_history[3].cycle >= 0 ? kick_history[3].vel : TPoint(0, 0);
}

// ---- Wrappers ----

int TCore::kick_to(float power, float dir) { return kick(power, dir, true); }

// Queues nothing and reports success.
int TCore::shoot() { return 1; }

// The direction is ignored, and the dash is made with locked set to true, so no mutex is taken.
int TCore::run(float power, float) { return dash(power, true); }
