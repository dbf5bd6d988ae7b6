// Entry of the field-player program: the goalie program's start-up and
// shutdown with a plain core and fewer console lines.
#include <pthread.h>
#include <signal.h>

#include <cstdio>

#include "frame/client.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "frame/startup.h"
#include "frame/transfer.h"
#include "skills/objects.h"

int main(int argc, char** argv) {
  net = new TTransfer;
  parser = new TParser;
  core = new TCore;
  core->get_config(argc, argv);  // with the derived values

  create_world_objects(core);

  pthread_mutex_init(&core->command_mutex, nullptr);
  sigset_t wait_mask = init_handler();

  std::printf("(init...\n");
  std::fflush(stdout);
  core->init();

  create_with_ball_assessors(core);

  std::printf("playing...\n");
  std::fflush(stdout);
  core->map->ball.pos = TPoint(0, 0);

  while (core->alive) sigsuspend(&wait_mask);

  core->rlog(55, "SERVER DIED", false);
  core->rlog(20, "With ball assessor 0 decency:", core->with_ball[0]->decency());
  core->rlog(20, "With ball assessor 1 decency:", core->with_ball[1]->decency());
  shut_down(core);
  return 0;
}
