#include "frame/client.h"

#include <pthread.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "frame/utils.h"

volatile sig_atomic_t num_senses = 0;
volatile sig_atomic_t send_time = 0;
sigset_t sigiomask;
sigset_t sigalrmask;

sigset_t init_handler() {
  sigemptyset(&sigalrmask);
  sigaddset(&sigalrmask, SIGALRM);
  sigemptyset(&sigiomask);
  sigaddset(&sigiomask, SIGIO);

  // No flags: each handler also has its own signal blocked while it runs,
  // and interrupted system calls are not restarted.
  struct sigaction io = {};
  io.sa_handler = sigio_handler;
  io.sa_mask = sigalrmask;
  io.sa_flags = 0;
  sigaction(SIGIO, &io, nullptr);

  struct sigaction alarm = {};
  alarm.sa_handler = sigalrm_handler;
  alarm.sa_mask = sigiomask;
  alarm.sa_flags = 0;
  sigaction(SIGALRM, &alarm, nullptr);

  itimerval timer = {};
  timer.it_interval.tv_sec = core->timer_period / 1000;
  timer.it_interval.tv_usec = (core->timer_period % 1000) * 1000;
  timer.it_value = timer.it_interval;
  setitimer(ITIMER_REAL, &timer, nullptr);

  sigprocmask(SIG_UNBLOCK, &sigiomask, nullptr);
  sigprocmask(SIG_UNBLOCK, &sigalrmask, nullptr);

  sigset_t current;
  sigprocmask(SIG_BLOCK, nullptr, &current);
  return current;
}

void reset_run_loop() {
  num_senses = 0;
  send_time = 0;
}

void handle_datagram(TCore* c, char* message) {
  c->silent_ticks = 0;
  // Our side and uniform number are those of the handshake's init reply,
  // and the world model's own player record was chosen by them. An init
  // message in the game answers nothing and is not read, so a stray or
  // garbled one cannot move them.
  if (std::strncmp(message, "(init ", 6) == 0) {
    c->parsed_inf.message_type = MSG_OTHER;
    return;
  }
  parser->parse_message(message);
  switch (c->parsed_inf.message_type) {
    case MSG_SENSE_BODY: {
      // The decision is due 0.8 of a cycle into the server's cycle, less the
      // part of the cycle already gone when the sense_body is read (it may
      // have left the server late, or waited here).
      const int due = static_cast<int>(0.8 * c->simulator_step);
      int gone = 0;
      if (net != nullptr && net->last_arrival_us > 0) {
        c->note_sense_body_arrival(net->last_arrival_us);
        long long elapsed_ms = (wall_clock_us() - c->cycle_start_us) / 1000;
        gone = static_cast<int>(elapsed_ms < 0 ? 0 : elapsed_ms > due ? due : elapsed_ms);
      }
      send_time = c->clock_ms + due - gone;
      // 0 means no decision pending.
      if (send_time == 0) send_time = 1;
      num_senses = num_senses + 1;
      // The game clock has just started to run.
      if (c->inf.sense.time == 1) c->play_stopped = false;
      c->local_cycle += 1;
      c->server_cycle = c->parsed_inf.sense.time;
      break;
    }
    case MSG_SEE:  // a fullstate message counts as see
      if (c->inf.see.stamp == c->local_cycle && c->narrow_view_on_see) c->change_view(NARROW, HIGH, true);
      // A fresh sight: decide at the next tick rather than wait.
      if (send_time > c->clock_ms) send_time = c->clock_ms;
      break;
    default:
      break;
  }
}

void drain_datagrams(TCore* c) {
  static char buffer[MAX_MESSAGE_SIZE + 1];
  while (net->receive_message(buffer, MAX_MESSAGE_SIZE) == 1) handle_datagram(c, buffer);
}

bool timer_tick(TCore* c) {
  c->clock_ms = c->clock_ms + c->timer_period;
  c->silent_ticks = c->silent_ticks + 1;
  if (c->silent_ticks > 100) c->alive = 0;
  if (num_senses <= 2 || send_time == 0 || c->clock_ms < send_time) return false;
  send_time = 0;
  return true;
}

void run_cycle(TCore* c) {
  // The assessor worker threads are never started, so thread_value stays 0.
  if (c->thread_value > 0) c->signal_thread(2);
  c->map->update();
  c->decide_and_send_actions();
}

// Both handlers block the other's signal (through their installed mask and
// explicitly) for their whole run. Returning restores the mask they
// interrupted, so SIGIO stays blocked outside the entry point's wait and no
// handler runs nested in itself.

void sigio_handler(int) {
  const int saved_errno = errno;
  sigprocmask(SIG_BLOCK, &sigalrmask, nullptr);
  drain_datagrams(core);
  errno = saved_errno;
}

void sigalrm_handler(int) {
  const int saved_errno = errno;
  sigprocmask(SIG_BLOCK, &sigiomask, nullptr);
  if (timer_tick(core)) run_cycle(core);
  errno = saved_errno;
}
