#ifndef TESTS_SUPPORT_REAL_SERVER_H
#define TESTS_SUPPORT_REAL_SERVER_H

// Plays matches on a real simulation server for the tests: finds the server
// program, chooses free ports and gives the server and the agents matching
// options for a fast game with both logs on. The server keeps its own
// defaults apart from the clock; the agents play with the shipped agent.conf.

#include <string>
#include <vector>

namespace real {

// The server's cycle in the real-server games, in milliseconds: five times
// faster than a normal game (100 ms).
constexpr int kSimulatorStepMs = 20;

// The cycle of a match of two full teams. A sanitized build plays it at half
// the speed of the others: its agents need about twice the time per cycle,
// and 22 of them share the machine with the server.
#ifdef AGENT_SANITIZED
constexpr int kFullMatchStepMs = 2 * kSimulatorStepMs;
#else
constexpr int kFullMatchStepMs = kSimulatorStepMs;
#endif

// The server program named by the environment variable AGENT_SIM_SERVER
// (a program that takes the server's options); empty when it is not set.
std::string server_program();

// What a test prints when it skips for want of a server.
extern const char kNoServerMessage[];

// True when a UDP socket can be bound to the port (nothing holds it).
bool udp_port_free(int port);

// A port P such that P, P + 1 and P + 2 (players, offline coach, online
// coach) are free for UDP on this machine; 0 when none was found.
int free_port_triple();

// The server's options for a match of halves halves (one unless given) of
// half_cycles cycles each of step_ms milliseconds in auto mode, on ports
// port .. port + 2, with the game log (match.rcg) and the text log
// (match.rcl) written into log_dir. The teams keep their sides; the
// kick-off changes sides each half.
std::vector<std::string> match_options(int port, int half_cycles, const std::string& log_dir, int halves = 1,
                                       int step_ms = kSimulatorStepMs);

// The options of a long half (6000 cycles) that the test's trainer drives:
// no automatic kick-off, the referee on.
std::vector<std::string> trainer_match_options(int port, const std::string& log_dir);

// Waits up to 15 seconds for a server to bind its player port; false when
// it never did.
bool wait_until_bound(int port);

// The agents' configuration: the shipped agent.conf (the server's default
// parameters) and the same step values as the server. A test adds only what
// its scene needs (team name, server address).
std::string fast_agent_conf(int step_ms = kSimulatorStepMs);

// The configuration of a trainer's scene: the above, without the
// pre-kick-off dance (there is no kick-off to dance for), the team's name and
// the server on this machine at port.
std::string scene_agent_conf(const std::string& team, int port);

}  // namespace real

#endif
