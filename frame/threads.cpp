// Worker threads for the with-ball assessors: each would run one assessor in
// a loop, woken by SIGUSR1 whenever a new cycle gives the agent the ball.
// Neither program starts them; every assessment runs inside the decision.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "frame/core.h"
#include "skills/objects.h"

namespace {

// Claims of the with-ball assessors by the workers.
pthread_mutex_t claim_mutex = PTHREAD_MUTEX_INITIALIZER;

// Waits for SIGUSR1 (already blocked in this thread) until done() holds;
// with check_first the test is made once before the first wait.
template <class Done>
void wait_usr1(sigset_t* set, bool check_first, Done done) {
  if (check_first && done()) return;
  for (;;) {
    int sig = 0;
    if (sigwait(set, &sig) != 0) continue;
    if (done()) return;
  }
}

}  // namespace

void TCore::run_objects() {
  for (int i = 0; i < 2; i++) {
    // Each worker gets a text of its own, alive as long as the core.
    std::snprintf(thread_args[i], sizeof thread_args[i], "b %d", i);
    if (pthread_create(&threads[i], nullptr, &TCore::thread, thread_args[i]) == 0) thread_started[i] = true;
    sleep(1);
  }
}

void* TCore::thread(void* arg) {
  TCore* c = core;
  char text[sizeof c->thread_args[0]] = {};
  if (arg != nullptr) std::snprintf(text, sizeof text, "%s", static_cast<const char*>(arg));
  char kind = 0;
  int number = -1;
  if (std::sscanf(text, "%c %d", &kind, &number) != 2) number = -1;

  int claimed = 0;
  pthread_mutex_lock(&claim_mutex);
  for (int i = 0; i < 2; i++) {
    c->rlog(10, "checking with_ball ", i);
    if (c->with_ball[i] != nullptr && !c->with_ball[i]->taken) {
      c->rlog(10, "it wasn't updated");
      c->with_ball[i]->taken = true;
      kind = 'b';
      number = i;
      claimed = i;
      break;
    }
  }
  pthread_mutex_unlock(&claim_mutex);
  c->rlog(10, "choosed ", claimed);

  sigset_t set = catch_sig_usr1();

  if (kind == 'b' && (number == 0 || number == 1) && c->with_ball[number] != nullptr) {
    c->rlog(40, "in thread for the With_Ball object number ", number);
    int cycle = c->server_cycle;
    for (;;) {
      c->with_ball[number]->assess();
      const bool lost = c->server_cycle != cycle;
      if (lost) c->rerror("a cycle lost in object ", text);
      wait_usr1(&set, lost, [c, cycle] { return c->server_cycle != cycle && c->ball_is_kickable(); });
      cycle = c->server_cycle;
    }
  }
  if (kind == 'b' || kind == 'n') {
    // Kind 'n' would name a without-ball assessor; the core holds none.
    c->rerror("invalid object number ", number);
  } else {
    c->rerror("invalid thread arguman :", text);
  }
  c->rlog(2, "     thread killed because of error");
  return nullptr;
}

sigset_t TCore::catch_sig_usr1() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

void TCore::wait_for_send_action(sigset_t* set) {
  const int cycle = local_cycle;
  wait_usr1(set, false, [this, cycle] { return local_cycle != cycle && local_cycle != body_cmd.cycle; });
}

bool TCore::signal_thread(int i) {
  if (i < 0 || i > 2 || !thread_started[i]) return false;
  return pthread_kill(threads[i], SIGUSR1) == 0;
}

void TCore::reset_objects() {
  if (!ball_is_kickable() || play_stopped) return;
  signal_thread(0);
  signal_thread(1);
}

bool TCore::is_action_thread() const { return thread_value > 0; }

bool TCore::better_than_thread(float v) const { return !(thread_value > 0) || v > thread_value + 0.05f; }
