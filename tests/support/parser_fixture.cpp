/*
 * Gives all parser tests one shared connection, parser and core, created once per suite and kept
 * alive. Before each test it resets the core's perception records, clock and world model, so no
 * test sees another's state. parse copies the text into a buffer of exactly the right size before
 * handing it to the parser.
 */
#include "support/parser_fixture.h"

#include <cstring>
#include <memory>

void Parser_Fixture::SetUpTestSuite() {
  if (net == nullptr) net = new TTransfer;
  if (parser == nullptr) parser = new TParser;
  if (core == nullptr) core = new TCore;
}

void Parser_Fixture::reset(int side, int local_cycle, int server_cycle) {
  // A default Info made once; copying it over both records resets them.
  static std::unique_ptr<Info> fresh(new Info);
  core->parsed_inf = *fresh;
  core->inf = *fresh;
  core->parsed_inf.side = core->inf.side = side;
  // A side other than 'l' or 'r', such as 0, gives opp_side 0.
  core->parsed_inf.opp_side = core->inf.opp_side = side == 'l' ? 'r' : (side == 'r' ? 'l' : 0);
  // The previous test's world model is deleted and replaced by a fresh one.
  delete core->map;
  core->map = new TWorld_Model;
  core->local_cycle = local_cycle;
  core->server_cycle = server_cycle;
  core->play_stopped = true;
  core->their_set_play = false;
  core->play_mode_cycle = 0;
  core->our_score = core->their_score = 0;
  core->goalie_catch = 0;
  core->dance_sync_cycle = -1;
  core->clock_ms = 0;
  core->last_see_ms = core->last_sense_ms = 0;
}

void Parser_Fixture::parse(const std::string& text) {
  std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
  memcpy(buffer.get(), text.data(), text.size());
  buffer[text.size()] = '\0';
  parser->parse_message(buffer.get());
}
