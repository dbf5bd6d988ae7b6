// The CI script .ci/run, run against stand-ins for cmake and ctest that log
// their arguments and fail on request: every failing step must fail the
// script, and nothing may run after a failed step.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/agent_process.h"

namespace {

namespace fs = std::filesystem;

class Ci_Run : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "tree" / ".ci");
    fs::create_directories(dir_ / "bin");
    fs::copy_file(fs::path(AGENT_SOURCE_DIR) / ".ci" / "run", dir_ / "tree" / ".ci" / "run");
    // Each stand-in appends "tool args" to the log and fails when that line
    // equals $FAIL_ON.
    for (const char* tool : {"cmake", "ctest"}) {
      fs::path stub = dir_ / "bin" / tool;
      std::ofstream(stub) << "#!/bin/sh\n"
                          << "line=\"" << tool << " $*\"\n"
                          << "echo \"$line\" >> \"$STUB_LOG\"\n"
                          << "[ \"$line\" = \"$FAIL_ON\" ] && exit 1\n"
                          << "exit 0\n";
      fs::permissions(stub, fs::perms::owner_all);
    }
  }
  // Runs the script with the step fail_on failing; returns its exit status.
  int run(const std::string& fail_on) {
    std::string command = "cd / && PATH='" + (dir_ / "bin").string() + "':\"$PATH\" STUB_LOG='" +
                          (dir_ / "log").string() + "' FAIL_ON='" + fail_on + "' '" +
                          (dir_ / "tree" / ".ci" / "run").string() + "' > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string log() const {
    std::ifstream in(dir_ / "log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  script::Temp_Dir temp_;
  const fs::path dir_ = temp_.path();
};

const char* const kSteps[] = {
    "cmake -S . -B build",
    "cmake --build build -j 2",
    "ctest --test-dir build --output-on-failure -j 2",
    "cmake -S . -B build-sanitize -DAGENT_SANITIZE=ON",
    "cmake --build build-sanitize -j 2",
    "ctest --test-dir build-sanitize --output-on-failure -j 2",
    "cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DAGENT_FUZZ=ON",
    "cmake --build build-fuzz -j 2",
    "ctest --test-dir build-fuzz --output-on-failure -j 2",
};
const int kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);

TEST_F(Ci_Run, RunsEveryBuildAndItsTestsInOrder) {
  EXPECT_EQ(run("none"), 0);
  std::string expected;
  for (const char* step : kSteps) expected += std::string(step) + "\n";
  EXPECT_EQ(log(), expected);
}

// A failure at any step fails the script there.
TEST_F(Ci_Run, StopsWithFailureAtEveryFailingStep) {
  for (int failing = 0; failing < kStepCount; ++failing) {
    SCOPED_TRACE(kSteps[failing]);
    fs::remove(dir_ / "log");
    EXPECT_NE(run(kSteps[failing]), 0);
    std::string expected;
    for (int n = 0; n <= failing; ++n) expected += std::string(kSteps[n]) + "\n";
    EXPECT_EQ(log(), expected);
  }
}

// The script runs exactly the test command that the README gives.
TEST(Ci_Run_Readme, ScriptRunsTheReadmeTestCommand) {
  auto read = [](const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string readme = read(fs::path(AGENT_SOURCE_DIR) / "README.md");
  const std::string script = read(fs::path(AGENT_SOURCE_DIR) / ".ci" / "run");
  const std::string command = std::string(kSteps[0]) + " && " + kSteps[1] + " && " + kSteps[2];
  EXPECT_NE(readme.find("    " + command + "\n"), std::string::npos);
  const size_t at = script.find("\n" + command);
  ASSERT_NE(at, std::string::npos);
  const char after = script[at + 1 + command.size()];
  EXPECT_TRUE(after == ' ' || after == '\n') << after;
}

}  // namespace
