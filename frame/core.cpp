// Construction of the core, its accessors, the sight-time operations and the
// logging hooks.
#include "frame/core.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/utils.h"

TCore* core = nullptr;

void (*TCore::log_observer)(int level, const char* text, bool is_error) = nullptr;

TCore::TCore() {
  // The embedded objects and both Info records are built by their member
  // initialisers; the rings get their empty stamps here.
  for (Kick_Effect& e : kick_effect_ring) {
    e.vel = TPoint(0, 0);
    e.cycle = -2;
  }
  for (Kick_Effect& e : kick_history) {
    e.vel = TPoint(0, 0);
    e.cycle = NO_CYCLE;
  }

  // The coach handler's condition context and variable extractor answer
  // named conditions from the handler's definitions.
  clang_handler.context.set_handler(&clang_handler);
  clang_handler.extractor.set_handler(&clang_handler);

  // Every configuration default, also the connection's host and port.
  init_config();
  derive_values();

  // The member initialisers above hold the remaining initial values.
  randomize();
}

void TCore::derive_values() {
  timer_period = simulator_step / 5;
  effort_dec_stamina = stamina_max * effort_dec_thr;
  effort_inc_stamina = stamina_max * effort_inc_thr;
  recover_dec_stamina = stamina_max * recover_dec_thr;
  quantize_factor = static_cast<float>(std::exp(quantize_step / 2.0) - std::exp(-quantize_step / 2.0));
  tan_half_degree = static_cast<float>(std::tan(0.5 * M_PI / 180.0));
}

void TCore::get_config(int argc, char** argv) {
  TConfig::get_config(argc, argv);
  derive_values();
}

void TCore::update() {
  local_cycle += 1;
  if (!play_stopped) server_cycle += 1;
}

bool TCore::is_sync_string(const char* text) const {
  return text != nullptr && std::strcmp(text, "\"synchrone") == 0;
}

void TCore::say_sync_string() { say("synchrone"); }

int TCore::last_sight_time() const { return last_sight; }

int TCore::see_interval() const {
  double s = send_step;
  if (inf.sense.view_width == NARROW)
    s *= 0.5;
  else if (inf.sense.view_width == WIDE)
    s *= 2;
  if (inf.sense.view_quality == LOW) s *= 0.5;
  // Nearest integer, halves to even (the default rounding mode).
  return static_cast<int>(std::nearbyint(s));
}

int TCore::next_sight_time() const { return next_sight_time(see_interval()); }

int TCore::next_sight_time(int interval_ms) const {
  int a = interval_ms + last_see_ms - last_sense_ms;
  int c = a + 5;
  if (simulator_step <= 0) return local_cycle;
  if (c % simulator_step > 0.7 * simulator_step && c > simulator_step) c = a + 105;
  return c / simulator_step + local_cycle;
}

bool TCore::have_fullstate() const {
  if (inf.side == 'l') return fullstate_l;
  if (inf.side == 'r') return fullstate_r;
  return false;
}

float TCore::my_speed() const { return inf.sense.speed; }
float TCore::my_stamina() const { return static_cast<float>(inf.sense.stamina); }
float TCore::my_effort() const { return inf.sense.effort; }
float TCore::my_head_angle() const { return inf.sense.head_angle; }
int TCore::my_view_width() const { return inf.sense.view_width; }
int TCore::my_view_quality() const { return inf.sense.view_quality; }
int TCore::my_focus() const { return inf.sense.focus_target; }

// ---- Logging hooks ----
// Both sinks discard their text; the overloads form the line first, as the
// hooks would write it.

// A log line longer than the buffer is cut; that is intended.
#pragma GCC diagnostic ignored "-Wformat-truncation"

// The hooks discard their text unless a watcher is installed, so the
// overloads skip the formatting work when nobody would see the result.
namespace {
const int LOG_LINE_SIZE = 1024;
}

void TCore::rlog(int level, const char* text, bool) const {
  if (log_observer != nullptr) log_observer(level, text != nullptr ? text : "", false);
}

void TCore::rerror(const char* text, bool) const {
  if (log_observer != nullptr) log_observer(0, text != nullptr ? text : "", true);
}

void TCore::rlog(int level, const char* text) const { rlog(level, text, false); }

void TCore::rlog(int level, const char* text, const char* value) const {
  rlog(level, text, value, false);
}

void TCore::rlog(int level, const char* text, const char* value, bool flag) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %s", text, value);
  rlog(level, line, flag);
}

void TCore::rlog(int level, const char* text, int value) const { rlog(level, text, value, false); }

void TCore::rlog(int level, const char* text, int value, bool flag) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %d", text, value);
  rlog(level, line, flag);
}

void TCore::rlog(int level, const char* text, long value) const { rlog(level, text, value, false); }

void TCore::rlog(int level, const char* text, long value, bool flag) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %d", text, static_cast<int>(value));
  rlog(level, line, flag);
}

void TCore::rlog(int level, const char* text, float value) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %.4f", text, value);
  rlog(level, line, false);
}

void TCore::rlog(int level, const char* text, float value, bool flag) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %2.2f", text, value);
  rlog(level, line, flag);
}

void TCore::rlog(int level, const char* text, double value) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %2.2f", text, value);
  rlog(level, line, false);
}

void TCore::rlog(int level, const char* text, TPoint value) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s [ (%.4f) , (%.4f) ]", text, value.x, value.y);
  rlog(level, line, false);
}

void TCore::rlog(int level, const char* text, TLine value) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s (%.4f) * X + (%.4f) * Y + (%2.2f) = 0", text, value.a, value.b,
                value.c);
  rlog(level, line, false);
}

void TCore::rerror(const char* text) const { rerror(text, false); }

void TCore::rerror(const char* text, int value) const { rerror(text, value, false); }

void TCore::rerror(const char* text, int value, bool flag) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %d", text, value);
  rerror(line, flag);
}

void TCore::rerror(const char* text, float value) const { rerror(text, value, false); }

void TCore::rerror(const char* text, float value, bool flag) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %1.2f", text, value);
  rerror(line, flag);
}

void TCore::rerror(const char* text, const char* value) const { rerror(text, value, false); }

void TCore::rerror(const char* text, const char* value, bool flag) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s %s", text, value);
  rerror(line, flag);
}

void TCore::log_time(const char* label) const {
  if (log_observer == nullptr) return;  // the text would be discarded
  char line[LOG_LINE_SIZE];
  std::snprintf(line, sizeof line, "TIME: %s", label);
  timeval now{};
  gettimeofday(&now, nullptr);
  rlog(1, line, static_cast<float>(now.tv_usec / 1000.0));
}

void TCore::set_log_files() {}
