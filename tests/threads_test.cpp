// The assessor-thread code that neither program starts: its argument
// checks, the signal paths that must not reach threads never started, and
// the wait for a new cycle.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "frame/core.h"
#include "support/core_fixture.h"
#include "support/world_setup.h"

namespace {

using script::Player_Fixture;

class Threads : public Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    pthread_sigmask(SIG_SETMASK, nullptr, &saved_mask);
  }
  // The worker body and the wait block SIGUSR1 in the calling thread.
  void TearDown() override {
    pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
    Player_Fixture::TearDown();
  }
  sigset_t saved_mask;
};

// With no free assessor to claim, a worker whose argument names none
// reports and ends.
TEST_F(Threads, WorkerWithABadArgumentReportsAndEnds) {
  const struct {
    const char* arg;
    const char* error;
  } rows[] = {
      {"x 0", "error: invalid thread arguman : x 0"},
      {"b 7", "error: invalid object number  7"},
      {"n 0", "error: invalid object number  0"},
      {"", "error: invalid thread arguman : "},
  };
  for (const auto& row : rows) {
    script::core_log_lines().clear();
    char arg[8];
    std::snprintf(arg, sizeof arg, "%s", row.arg);
    EXPECT_EQ(TCore::thread(arg), nullptr);
    EXPECT_TRUE(logged(row.error)) << row.arg;
    EXPECT_TRUE(logged("log 2:      thread killed because of error")) << row.arg;
  }
}

// The timer handler's and reset_objects' signals go only to threads that
// were started: ids that were never set are not touched.
TEST_F(Threads, SignalsReachOnlyStartedThreads) {
  script::set_in_play(c);
  map->me->pos = TPoint(0, 0);
  map->ball.pos = TPoint(0.5f, 0);
  map->ball.pos_chance = 1;
  c->ball_owner = c->inf.uniform;
  ASSERT_TRUE(c->ball_is_kickable());
  for (int i = -1; i <= 3; i++) EXPECT_FALSE(c->signal_thread(i)) << i;
  c->reset_objects();  // must not signal anything

  // A started thread does receive it.
  struct Waiter {
    static void* run(void* arg) {
      sigset_t set = TCore::catch_sig_usr1();
      int sig = 0;
      sigwait(&set, &sig);
      static_cast<std::atomic<int>*>(arg)->store(sig);
      return nullptr;
    }
  };
  // Block SIGUSR1 here too so that the new thread starts with it blocked.
  TCore::catch_sig_usr1();
  std::atomic<int> got{0};
  ASSERT_EQ(pthread_create(&c->threads[0], nullptr, &Waiter::run, &got), 0);
  c->thread_started[0] = true;
  c->reset_objects();
  pthread_join(c->threads[0], nullptr);
  EXPECT_EQ(got.load(), SIGUSR1);
}

TEST_F(Threads, ThreadValueComparisons) {
  EXPECT_FALSE(c->is_action_thread());
  EXPECT_TRUE(c->better_than_thread(0));
  c->thread_value = 0.5f;
  EXPECT_TRUE(c->is_action_thread());
  EXPECT_FALSE(c->better_than_thread(0.55f));
  EXPECT_TRUE(c->better_than_thread(0.56f));
}

// wait_for_send_action returns once a signal comes with a new local cycle
// that has no body action queued; a signal in the same cycle is not enough.
TEST_F(Threads, WaitForSendActionNeedsANewCycle) {
  sigset_t set = TCore::catch_sig_usr1();
  c->local_cycle = 40;
  struct Ticker {
    TCore* c;
    pthread_t target;
    static void* run(void* arg) {
      Ticker* t = static_cast<Ticker*>(arg);
      usleep(20000);
      pthread_kill(t->target, SIGUSR1);  // same cycle: keeps waiting
      usleep(20000);
      t->c->body_cmd.cycle = 41;
      t->c->local_cycle = 41;  // a body action queued for it: keeps waiting
      pthread_kill(t->target, SIGUSR1);
      usleep(20000);
      t->c->local_cycle = 42;
      pthread_kill(t->target, SIGUSR1);
      return nullptr;
    }
  } ticker{c, pthread_self()};
  pthread_t helper;
  ASSERT_EQ(pthread_create(&helper, nullptr, &Ticker::run, &ticker), 0);
  c->wait_for_send_action(&set);
  EXPECT_EQ(c->local_cycle, 42);
  pthread_join(helper, nullptr);
}

}  // namespace
