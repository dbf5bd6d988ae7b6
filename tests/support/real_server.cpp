#include "support/real_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace real {

namespace {

// The configuration that start_team.sh gives the agents: the current
// server's parameters where they differ from the agents' built-in ones.
const char kShippedAgentConf[] = AGENT_SOURCE_DIR "/agent.conf";

// The sense_body and sight steps keep the normal game's proportions to the
// cycle (100, 100 and 150 ms).
int sense_body_step(int step_ms) { return step_ms; }
int send_step(int step_ms) { return step_ms * 3 / 2; }

}  // namespace

bool udp_port_free(int port) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

const char kNoServerMessage[] =
    "no simulation server: set AGENT_SIM_SERVER to the path of a program that starts one with "
    "the server's options (for example ../shared/simulator/run-server) to play real matches";

std::string server_program() {
  const char* path = std::getenv("AGENT_SIM_SERVER");
  return path != nullptr ? path : "";
}

int free_port_triple() {
  // Random bases below the kernel's ephemeral range, so that parallel tests
  // rarely try the same ones, and multiples of 3: two tests that run at once
  // take the same three ports or none in common. Overlapping triples let one
  // test's agents connect to the other's server at its trainer port.
  std::random_device seed;
  std::mt19937 draw(seed());
  std::uniform_int_distribution<int> base(20000 / 3, 30000 / 3);
  for (int attempt = 0; attempt < 200; ++attempt) {
    int port = 3 * base(draw);
    if (udp_port_free(port) && udp_port_free(port + 1) && udp_port_free(port + 2)) return port;
  }
  return 0;
}

std::vector<std::string> match_options(int port, int half_cycles, const std::string& log_dir, int halves,
                                       int step_ms) {
  auto option = [](const std::string& name, const std::string& value) {
    return "server::" + name + "=" + value;
  };
  // A half of S seconds of a normal game lasts S x 1000 / simulator_step
  // cycles; whole seconds only.
  int half_seconds = half_cycles * step_ms / 1000;
  return {option("port", std::to_string(port)),
          option("coach_port", std::to_string(port + 1)),
          option("olcoach_port", std::to_string(port + 2)),
          option("auto_mode", "true"),
          option("connect_wait", "1000"),
          option("kick_off_wait", "50"),
          option("game_over_wait", "10"),
          option("half_time", std::to_string(half_seconds)),
          option("nr_normal_halfs", std::to_string(halves)),
          option("nr_extra_halfs", "0"),
          option("penalty_shoot_outs", "false"),
          option("simulator_step", std::to_string(step_ms)),
          option("sense_body_step", std::to_string(sense_body_step(step_ms))),
          option("send_step", std::to_string(send_step(step_ms))),
          option("synch_mode", "false"),
          option("game_logging", "true"),
          option("game_log_version", "5"),
          option("game_log_compression", "0"),
          option("game_log_dir", log_dir),
          option("game_log_dated", "false"),
          option("game_log_fixed", "true"),
          option("game_log_fixed_name", "match"),
          option("text_logging", "true"),
          option("text_log_compression", "0"),
          option("text_log_dir", log_dir),
          option("text_log_dated", "false"),
          option("text_log_fixed", "true"),
          option("text_log_fixed_name", "match")};
}

std::vector<std::string> trainer_match_options(int port, const std::string& log_dir) {
  std::vector<std::string> options = match_options(port, 6000, log_dir);
  options.push_back("server::auto_mode=false");
  options.push_back("server::coach_w_referee=true");
  return options;
}

bool wait_until_bound(int port) {
  for (int i = 0; i < 150 && udp_port_free(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return !udp_port_free(port);
}

std::string fast_agent_conf(int step_ms) {
  std::ifstream file(kShippedAgentConf);
  std::stringstream shipped;
  shipped << file.rdbuf();
  if (!file.is_open() || shipped.str().empty()) ADD_FAILURE() << "cannot read the shipped " << kShippedAgentConf;
  return shipped.str() + "\nsimulator_step " + std::to_string(step_ms) + "\nsense_body_step " +
         std::to_string(sense_body_step(step_ms)) + "\nsend_step " + std::to_string(send_step(step_ms)) + "\n";
}

std::string scene_agent_conf(const std::string& team, int port) {
  return fast_agent_conf() + "enable_dance off\nteam_name " + team + "\nserver 127.0.0.1\nport " +
         std::to_string(port) + "\n";
}

}  // namespace real
