// Entry of the goalie program: builds the process-wide objects in a fixed
// order, reads the configuration, arms the run loop, hand-shakes with the
// server and then sleeps while the signal handlers do the work, until the
// server falls silent.
#include <pthread.h>
#include <signal.h>

#include <cstdio>

#include "frame/client.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "frame/startup.h"
#include "frame/transfer.h"
#include "goalie/goalie.h"

int main(int argc, char** argv) {
  net = new TTransfer;
  parser = new TParser;
  core = gcore = new TGoalie_Core;
  core->get_config(argc, argv);  // with the derived values

  create_world_objects(core);

  std::printf("****%d\n", core->kick_history[0].cycle);
  std::printf("mutex_init\n");
  std::fflush(stdout);
  pthread_mutex_init(&core->command_mutex, nullptr);

  std::printf("init_handler\n");
  std::fflush(stdout);
  sigset_t wait_mask = init_handler();

  std::printf("init\n");
  std::fflush(stdout);
  core->init();

  create_with_ball_assessors(core);

  std::printf("playing...\n");
  std::fflush(stdout);

  while (core->alive) sigsuspend(&wait_mask);

  shut_down(core);
  return 0;
}
