#ifndef TESTS_SUPPORT_TRAINER_H
#define TESTS_SUPPORT_TRAINER_H

// The real server's trainer (offline coach) for the real-server tests: a
// UDP client of the server's coach port that moves the ball and the players
// and sets the play mode.

#include <netinet/in.h>

#include <string>

namespace real {

class Trainer {
 public:
  explicit Trainer(int coach_port);
  ~Trainer();
  Trainer(const Trainer&) = delete;
  Trainer& operator=(const Trainer&) = delete;

  // Sends a command and returns the reply that does not report the world
  // ("" when none came in time); replies come from the port that answers.
  std::string command(const std::string& text);

 private:
  int fd_ = -1;
  sockaddr_in to_{};
};

}  // namespace real

#endif
