// The signal-driven run loop: the I/O signal handler drains and parses the
// server's datagrams and schedules the cycle's decision; the interval-timer
// handler advances the agent's clock, watches for a silent server and runs
// the world update and the decision when they are due.
//
// The handlers' work lives in plain functions (handle_datagram, timer_tick,
// ...) so that it can run without signals, driven tick by tick.
#ifndef FRAME_CLIENT_H
#define FRAME_CLIENT_H

#include <signal.h>

class TCore;

// Number of sense_body messages received; decisions start above 2.
extern volatile sig_atomic_t num_senses;
// Agent-clock time (ms) at which the next decision is due; 0 = none pending.
extern volatile sig_atomic_t send_time;
// {SIGIO}, blocked by the timer handler; {SIGALRM}, blocked by the I/O handler.
extern sigset_t sigiomask;
extern sigset_t sigalrmask;

// Installs both handlers, starts the interval timer with core->timer_period,
// unblocks SIGIO and SIGALRM and returns the signal mask to wait in.
sigset_t init_handler();
void sigio_handler(int);
void sigalrm_handler(int);

// One datagram (NUL-terminated): feeds the watchdog, parses it into
// c->parsed_inf and schedules the decision on sense_body and see messages.
void handle_datagram(TCore* c, char* message);
// Reads and handles every datagram waiting on the connection.
void drain_datagrams(TCore* c);
// One timer tick: advances the clock and the watchdog. True when the cycle's
// decision is due now (the pending send time is then consumed).
bool timer_tick(TCore* c);
// The cycle's work once a decision is due: world update, then decision and
// dispatch.
void run_cycle(TCore* c);
// Back to the state before the first datagram (no senses, nothing pending).
void reset_run_loop();

#endif
