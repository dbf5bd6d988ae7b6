#ifndef TESTS_SUPPORT_CORE_FIXTURE_H
#define TESTS_SUPPORT_CORE_FIXTURE_H

// A fresh core with its world model, set up the way the entry point does
// (connection and parser first), for tests of the core's operations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "world/world.h"

namespace script {

// Every text given to the core's logging hooks while a Core_Fixture test
// runs, as "log LEVEL: text" or "error: text".
std::vector<std::string>& core_log_lines();

class Core_Fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool logged(const std::string& line) const;
  // The core under test; a fixture for a derived core returns its own.
  virtual std::unique_ptr<TCore> make_core() { return std::make_unique<TCore>(); }

  std::unique_ptr<TCore> owned_core;
  std::unique_ptr<TWorld_Model> owned_map;
  TCore* c = nullptr;
};

// A Core_Fixture in which we are player kMe of our team, at full stamina and
// effort, and the ball has the entry point's constants: the start of the
// world-model tests.
class Player_Fixture : public Core_Fixture {
 protected:
  static constexpr int kMe = 7;

  void SetUp() override;
  void TearDown() override;

  TWorld_Model* map = nullptr;
};

}  // namespace script

#endif
