#ifndef TESTS_SUPPORT_PARSER_FIXTURE_H
#define TESTS_SUPPORT_PARSER_FIXTURE_H

// A process-wide core, parser and world model for tests that feed server
// messages through TParser, with fresh records before every test.

#include <gtest/gtest.h>

#include <string>

#include "frame/core.h"
#include "frame/parser.h"
#include "world/world.h"

class Parser_Fixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  // Fresh perception records and world model; we play on side (0 = before
  // the init reply), and the clock stands at local_cycle / server_cycle.
  void reset(int side, int local_cycle = 0, int server_cycle = 0);
  void SetUp() override { reset('l'); }

  // Parses text as one datagram, from a buffer of exactly its length plus
  // the NUL, so that reading past its end shows under the address sanitizer.
  static void parse(const std::string& text);

  static Info& parsed() { return core->parsed_inf; }
  static TWorld_Model& world() { return *core->map; }
};

#endif
