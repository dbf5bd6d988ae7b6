/*
 * Sets up and tears down the core fixtures. SetUp creates the shared connection and parser once,
 * then builds a fresh core and world model owned by the fixture and points the global core at
 * them. It routes the core's log hook into a process-wide list that logged searches.
 * Player_Fixture builds on this by placing us as kMe at full effort and stamina, and TearDown
 * undoes the hook, clears the global pointer and closes any open connection.
 */
#include "support/core_fixture.h"

#include <signal.h>

#include <algorithm>

#include "support/world_setup.h"

namespace script {

// A function-local static, so the list exists before any fixture touches it and lasts for the
// whole process; SetUp clears it for each test.
std::vector<std::string>& core_log_lines() {
  static std::vector<std::string> lines;
  return lines;
}

namespace {
void record_log(int level, const char* text, bool is_error) {
  core_log_lines().push_back(is_error ? std::string("error: ") + text
                                      : "log " + std::to_string(level) + ": " + text);
}
}  // namespace

void Core_Fixture::SetUp() {
  // A connection made by a test raises SIGIO for this process; no handler
  // is installed here.
  signal(SIGIO, SIG_IGN);
  // net and parser are made once and kept across tests; only the core and its world model are
  // rebuilt each time.
  if (net == nullptr) net = new TTransfer;
  if (parser == nullptr) parser = new TParser;
  owned_core = make_core();
  c = owned_core.get();
  // The global core points into owned_core until TearDown sets it back to null; the fixture still
  // owns and deletes the object.
  core = c;
  owned_map = std::make_unique<TWorld_Model>();
  c->map = owned_map.get();
  core_log_lines().clear();
  TCore::log_observer = record_log;
}

void Core_Fixture::TearDown() {
  TCore::log_observer = nullptr;
  if (net->socket >= 0) net->close_connection();
  core = nullptr;
}

void Player_Fixture::SetUp() {
  Core_Fixture::SetUp();
  map = c->map;
  set_ball_constants(c);
  // The base SetUp has to run first, because c and its map do not exist before it.
  play_as(c, kMe);
  c->inf.sense.effort = 1.0f;
  c->inf.sense.stamina = 4000;
}

void Player_Fixture::TearDown() {
  map = nullptr;
  Core_Fixture::TearDown();
}

bool Core_Fixture::logged(const std::string& line) const {
  const auto& lines = core_log_lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace script
