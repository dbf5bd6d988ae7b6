// The init handshake with the server, and the messages the core sends
// directly: bye and reconnect.
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"

namespace {

// The first word of a message: "(init ...)" has the word init.
bool first_word_is(const char* text, const char* word) {
  if (text[0] != '(') return false;
  size_t n = std::strlen(word);
  if (std::strncmp(text + 1, word, n) != 0) return false;
  char after = text[1 + n];
  return after == ' ' || after == ')' || after == '\0';
}

// Waits until the socket has a datagram or a signal handler ran (the timer
// ticks all the time, so this never sleeps longer than one tick while the
// watchdog counts).
void wait_for_datagram_or_tick() {
  pollfd p{net->socket, POLLIN, 0};
  ::poll(&p, 1, -1);
}

}  // namespace

Init_Reply_Kind init_reply_kind(const char* text) {
  if (text == nullptr) return INIT_REPLY_OTHER;
  if (first_word_is(text, "error")) return INIT_REPLY_ERROR;
  if (!first_word_is(text, "init")) return INIT_REPLY_OTHER;
  // "(init SIDE UNUM PLAYMODE)"; every test below stops at the NUL.
  const char* p = text + 5;
  if (*p != ' ') return INIT_REPLY_ERROR;
  ++p;
  if ((p[0] != 'l' && p[0] != 'r') || p[1] != ' ') return INIT_REPLY_ERROR;
  p += 2;
  int unum = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9' && digits < 3) {
    unum = unum * 10 + (*p - '0');
    ++p;
    ++digits;
  }
  if (digits == 0 || (*p != ' ' && *p != ')') || unum < 1 || unum > 11) return INIT_REPLY_ERROR;
  return INIT_REPLY_OK;
}

void TCore::connect_and_hand_shake(const char* init_format) {
  net->init_connection();

  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, init_format, team_name);
  net->send_message(text);

  // The first init or error reply from the server's host counts; anything
  // else that arrives meanwhile is passed over unread. The watchdog of the
  // timer handler clears alive when the server stays silent.
  static char reply[MAX_MESSAGE_SIZE + 1];
  Init_Reply_Kind kind = INIT_REPLY_OTHER;
  while (alive) {
    if (net->receive_message(reply, MAX_MESSAGE_SIZE) == 1) {
      kind = init_reply_kind(reply);
      if (kind != INIT_REPLY_OTHER) break;
    } else {
      wait_for_datagram_or_tick();
    }
  }

  if (kind == INIT_REPLY_OTHER) {
    std::printf("\nERROR -> You should run soccerserver version 8.xx or later before running the\n");
    std::printf("ZarvoVostrim2002 players. Or settings in the 'agent.conf' file is not correct.\n");
    std::printf("    ZarvoVostrim2002 team members.\n");
    std::exit(1);
  }
  if (kind == INIT_REPLY_ERROR) {
    std::printf("\nERROR -> :( Server said '%s'\n", reply);
    std::exit(1);
  }

  // The server answered from its own address and port for this agent:
  // commands go there, and from now on only that sender is heard.
  net->settle_on_last_sender();
  parser->parse_message(reply);
  inf = parsed_inf;
  // The reply's number is 1..11 (checked above): my own teammate record.
  if (map != nullptr && inf.uniform >= 1 && inf.uniform <= 11) map->me = &map->teammates[inf.uniform];
}

void TCore::init() {
  connect_and_hand_shake("(init %s (version 8.05))");
  set_log_files();
  net->send_message("(clang (ver 7 8))");
  move_to_home(false);
}

void TCore::bye() {
  net->send_message("(bye)");
  net->close_connection();
}

int TCore::reconnect(int unum) {
  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, "(reconnect %s %d)", team_name, unum);
  return net->send_message(text);
}
