// Parsing of the server's sensor messages (see, sense_body, hear, init,
// fullstate) into the perception record core->parsed_inf, with the few values
// that go straight into the world model.
//
// Every message is a NUL-terminated datagram of untrusted text: the readers
// stop at the end of the text, every copy into a fixed buffer is bounded, and
// numbers that do not convert to a finite value read as 0.

#include "frame/parser.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "clang/builder.h"
#include "clang/parser.h"
#include "frame/core.h"
#include "world/world.h"

TParser* parser = nullptr;

namespace {

// Numbers beyond these bounds are clamped, so that arithmetic on them (cycle
// stamps, mirrored directions) can neither overflow nor become infinite.
const long INTEGER_LIMIT = 1000000000L;
const float FLOAT_LIMIT = 1.0e9f;

bool is_blank(char c) { return c == ' '; }

// End of the token that starts at p: the first blank, ')' or the end of the text.
const char* token_end(const char* p) {
  while (*p != '\0' && *p != ' ' && *p != ')') ++p;
  return p;
}

float to_float(const char* p) {
  float value = strtof(p, nullptr);
  if (!isfinite(value)) return 0.0f;
  if (value > FLOAT_LIMIT) return FLOAT_LIMIT;
  if (value < -FLOAT_LIMIT) return -FLOAT_LIMIT;
  return value;
}

int to_integer(const char* p) {
  long value = strtol(p, nullptr, 10);
  if (value > INTEGER_LIMIT) value = INTEGER_LIMIT;
  if (value < -INTEGER_LIMIT) value = -INTEGER_LIMIT;
  return static_cast<int>(value);
}

// Reads a number like get_float and tells whether its delimiter closed the
// element (a ')' or the end of the text).
float read_float(char** cursor, bool* closed) {
  TParser::pass_spaces(cursor);
  const char* end = token_end(*cursor);
  *closed = *end != ' ';
  return TParser::get_float(cursor);
}

// Reads up to n numbers of an element that is still open; returns how many
// were read. Numbers not read are left untouched.
int read_floats(char** cursor, float* out, int n, bool* closed) {
  int count = 0;
  while (count < n && !*closed && **cursor != '\0') out[count++] = read_float(cursor, closed);
  return count;
}

// True when the text at p is the word w followed by a blank, ')' or the end.
bool word_is(const char* p, const char* w) {
  size_t n = strlen(w);
  if (strncmp(p, w, n) != 0) return false;
  char after = p[n];
  return after == '\0' || after == ' ' || after == ')';
}

// Stamp of a message with game time t: the local cycle that t maps to.
int stamp_of(int t) {
  long long stamp = static_cast<long long>(core->local_cycle) + t - core->server_cycle;
  if (stamp > INTEGER_LIMIT) stamp = INTEGER_LIMIT;
  if (stamp < -INTEGER_LIMIT) stamp = -INTEGER_LIMIT;
  return static_cast<int>(stamp);
}

// Stamp of a see, fullstate or hear message with game time t. Such a message
// belongs to this local cycle or, when it comes before its sense_body, to the
// next one; a later stamp only comes from a garbled time (the message's or
// the last sense_body's) and would keep what it shows fresh for as many
// cycles, so it is cut to the next cycle.
int message_stamp_of(int t) {
  const int stamp = stamp_of(t);
  return stamp > core->local_cycle + 1 ? core->local_cycle + 1 : stamp;
}

// Moves the cursor past the ')' that closes an object's name; false when the
// text ends first.
bool skip_name(char** cursor) {
  char* p = *cursor;
  while (*p != '\0' && *p != ')') ++p;
  if (*p == '\0') {
    *cursor = p;
    return false;
  }
  *cursor = p + 1;
  return true;
}

bool valid_uniform(int unum) { return unum >= 1 && unum <= 11; }

// Moves the cursor past "(name " when the text there (after blanks) opens the
// sub-element name; false, cursor unchanged, otherwise.
bool open_sub_element(char** cursor, const char* name) {
  char* p = *cursor;
  while (is_blank(*p)) ++p;
  if (*p != '(' || !word_is(p + 1, name)) return false;
  p += 1 + strlen(name);
  while (is_blank(*p)) ++p;
  *cursor = p;
  return true;
}

// Reads the quality and width words of a view mode into sense.
void read_view_mode(char** cursor, Sense_Info* sense) {
  char word[16];
  TParser::pass_spaces(cursor);
  TParser::get_string(cursor, word, sizeof(word));
  if (strcmp(word, "high") == 0) sense->view_quality = 1;
  if (strcmp(word, "low") == 0) sense->view_quality = 0;
  TParser::pass_spaces(cursor);
  TParser::get_string(cursor, word, sizeof(word));
  if (word[0] != '\0') {
    switch (word[1]) {
      case 'a': sense->view_width = 45; break;   // narrow
      case 'o': sense->view_width = 90; break;   // normal
      case 'i': sense->view_width = 180; break;  // wide
      default: break;
    }
  }
}

int mirror_vertical(int letter) {
  if (letter == 't') return 'b';
  if (letter == 'b') return 't';
  return letter;
}

int mirror_side(int letter) {
  if (letter == 'l') return 'r';
  if (letter == 'r') return 'l';
  return letter;
}

}  // namespace

// ---------------------------------------------------------------------------
// Token readers

int TParser::get_integer(char** cursor) {
  pass_spaces(cursor);
  char* p = *cursor;
  const char* end = token_end(p);
  int value = to_integer(p);
  *cursor = const_cast<char*>(end) + (*end != '\0' ? 1 : 0);
  return value;
}

float TParser::get_float(char** cursor) {
  pass_spaces(cursor);
  char* p = *cursor;
  const char* end = token_end(p);
  float value = to_float(p);
  *cursor = const_cast<char*>(end) + (*end != '\0' ? 1 : 0);
  return value;
}

float TParser::get_float2(char** cursor, bool skip_one) {
  char* p = *cursor;
  if (*p == '\0' || *p == '\n') {
    printf("Illegal getfloat...Aborting....\n");
    fflush(stdout);
    abort();
  }
  char* start = p;
  while (*p != '\0' && *p != ' ' && *p != ')' && *p != ',') ++p;
  float value = to_float(start);
  if (skip_one && *p != '\0') ++p;
  while (is_blank(*p)) ++p;
  *cursor = p;
  return value;
}

void TParser::get_string(char** cursor, char* out, int out_size) {
  char* p = *cursor;
  int n = 0;
  while (*p != '\0' && *p != ' ' && *p != ')') {
    if (n < out_size - 1) out[n++] = *p;
    ++p;
  }
  if (out_size > 0) out[n] = '\0';
  *cursor = p;
}

void TParser::get_string2(char** cursor, char* out, int out_size) {
  char* p = *cursor;
  size_t length = strlen(p);
  size_t keep = length >= 2 ? length - 2 : 0;
  if (out_size > 0) {
    if (keep > static_cast<size_t>(out_size - 1)) keep = static_cast<size_t>(out_size - 1);
    memcpy(out, p, keep);
    out[keep] = '\0';
  }
  *cursor = p + length;
}

void TParser::normalize_team_name(char* text) {
  size_t length = strlen(text);
  if (length < 2) {
    text[0] = '\0';
    return;
  }
  memmove(text, text + 1, length - 2);
  text[length - 2] = '\0';
}

void TParser::pass_spaces(char** cursor) {
  while (is_blank(**cursor)) ++*cursor;
}

// ---------------------------------------------------------------------------
// Dispatch

void TParser::parse_message(char* msg) {
  Info& info = core->parsed_inf;
  // Messages are told apart by their whole first word; each of the parsed
  // kinds carries arguments, so the word must be followed by a blank.
  if (msg == nullptr || msg[0] != '(') {
    info.message_type = MSG_OTHER;
    return;
  }
  const char* word = msg + 1;
  const char* end = word;
  while (*end != '\0' && *end != ' ' && *end != ')') ++end;
  size_t length = static_cast<size_t>(end - word);
  if (*end != ' ') {
    info.message_type = MSG_OTHER;
    return;
  }
  auto is = [&](const char* name) { return length == strlen(name) && strncmp(word, name, length) == 0; };
  if (is("see")) {
    see_fill(msg);
  } else if (is("sense_body")) {
    sense_fill(msg);
  } else if (is("init")) {
    init_fill(msg);
  } else if (is("hear")) {
    hear_fill(msg);
  } else if (is("fullstate")) {
    fullstate_fill(msg);
  } else {
    info.message_type = MSG_OTHER;
  }
}

// ---------------------------------------------------------------------------
// init: (init SIDE UNUM PLAYMODE)

void TParser::init_fill(char* msg) {
  Info& info = core->parsed_inf;
  info.message_type = MSG_INIT;
  char* p = msg + strlen("(init ");
  char word[8];
  pass_spaces(&p);
  get_string(&p, word, sizeof(word));
  if (strcmp(word, "l") == 0 || strcmp(word, "r") == 0) {
    info.side = word[0];
    info.opp_side = word[0] == 'l' ? 'r' : 'l';
  }
  pass_spaces(&p);
  if (*p == '\0' || *p == ')') return;
  int unum = get_integer(&p);
  if (valid_uniform(unum)) info.uniform = unum;
  pass_spaces(&p);
  get_string(&p, info.play_mode_text, sizeof(info.play_mode_text));
  referee_fill(info.play_mode_text);
}

// ---------------------------------------------------------------------------
// see: (see TIME OBJECT...)

void TParser::see_free(Info* info) {
  See_Info& see = info->see;
  int flags = see.flag_count < MAX_SEEN_FLAGS ? see.flag_count : MAX_SEEN_FLAGS;
  int lines = see.line_count < MAX_SEEN_LINES ? see.line_count : MAX_SEEN_LINES;
  int players = see.player_count < MAX_SEEN_PLAYERS ? see.player_count : MAX_SEEN_PLAYERS;
  see.our_goal = Goal_Info();
  see.opp_goal = Goal_Info();
  for (int i = 0; i < flags; ++i) {
    see.flags[i] = Flag_Info();
    see.flags[i].number = -1;
  }
  for (int i = 0; i < lines; ++i) see.lines[i] = Line_Info();
  for (int i = 0; i < players; ++i) see.players[i] = Player_Info();
  see.flag_count = 0;
  see.line_count = 0;
  see.player_count = 0;
  see.ball = Ball_Info();
  see.time_ = -1;
}

void TParser::see_fill(char* msg) {
  Info& info = core->parsed_inf;
  if (core->have_fullstate()) {
    // The full state gives everything; sights are not used then.
    info.message_type = MSG_OTHER;
    return;
  }
  See_Info& see = info.see;
  see_free(&info);
  core->last_see_ms = core->clock_ms;
  info.message_type = MSG_SEE;
  char* p = msg + strlen("(see ");
  pass_spaces(&p);
  int t = get_integer(&p);
  see.time = t;
  see.stamp = message_stamp_of(t);
  see.time_ = core->local_cycle;

  const int my_side = core->inf.side;  // seen names are mirrored into our own frame
  TWorld_Model* map = core->map;

  while (*p != '\0') {
    if (p[0] != '(' || p[1] != '(' || p[2] == '\0') {
      ++p;
      continue;
    }
    char kind = p[2];
    char* q = p + 3;
    bool closed = false;
    switch (kind) {
      case 'g': {  // a goal with its side letter
        while (is_blank(*q)) ++q;
        int letter = (*q != ')' && *q != '\0') ? *q : 0;
        if (!skip_name(&q)) break;
        Goal_Info& goal = (letter != 0 && letter == info.side) ? see.our_goal : see.opp_goal;
        float values[2] = {0, 0};
        read_floats(&q, values, 2, &closed);
        goal.seen = true;
        goal.dist = values[0];
        goal.dir = values[1];
        break;
      }
      case 'G': {  // a goal too close to tell which
        if (!skip_name(&q)) break;
        float values[2] = {0, 0};
        read_floats(&q, values, 2, &closed);
        see.opp_goal.seen = true;
        see.opp_goal.dist = values[0];
        see.opp_goal.dir = values[1];
        break;
      }
      case 'l': {  // a field line
        while (is_blank(*q)) ++q;
        int letter = (*q != ')' && *q != '\0') ? *q : 0;
        if (!skip_name(&q)) break;
        float values[2] = {0, 0};
        read_floats(&q, values, 2, &closed);
        if (my_side != 'l') {
          if (letter == 't') letter = 'b';
          else if (letter == 'b') letter = 't';
          else if (letter == 'l') letter = 'r';
          else letter = 'l';
        }
        if (see.line_count < MAX_SEEN_LINES) {
          Line_Info& line = see.lines[see.line_count++];
          line.side = letter;
          line.dist = values[0];
          line.dir = values[1];
        }
        break;
      }
      case 'f':
      case 'F': {  // a flag
        Flag_Info flag;
        flag.number = -1;
        for (; *q != '\0' && *q != ')'; ++q) {
          char c = *q;
          if (c == 'b' || c == 't') {
            flag.vertical = c;
            if (flag.side == 0) flag.axis = 'h';
          } else if (c == 'l' || c == 'r') {
            flag.side = c;
            if (flag.vertical == 0) flag.axis = 'v';
          } else if (c == 'p' || c == 'g') {
            flag.kind = c;
          } else if (c == 'c') {
            if (flag.side == 'l' || flag.side == 'r')
              flag.vertical = 'c';
            else
              flag.side = 'c';
          } else if (c >= '1' && c <= '5') {
            flag.number = (c - '0') * 10;
          } else if (c == '0') {
            if (flag.number == -1) flag.number = 0;
          }
        }
        if (*q == '\0') break;
        ++q;
        if (flag.number == -1) flag.axis = 0;
        float values[2] = {0, 0};
        read_floats(&q, values, 2, &closed);
        flag.dist = values[0];
        flag.dir = values[1];
        if (my_side == 'r') {
          flag.vertical = mirror_vertical(flag.vertical);
          flag.side = mirror_side(flag.side);
        }
        if (see.flag_count < MAX_SEEN_FLAGS) see.flags[see.flag_count++] = flag;
        break;
      }
      case 'p':
      case 'P': {  // a player
        char team[INFO_TEXT_SIZE];
        team[0] = '\0';
        int unum = 0;
        bool unum_known = false;
        bool unum_bad = false;
        int goalie = 0;
        if (*q != ')') {
          pass_spaces(&q);
          if (*q == '"') {
            get_string(&q, team, sizeof(team));
            normalize_team_name(team);
            pass_spaces(&q);
          }
          if (*q >= '0' && *q <= '9') {
            char number[16];
            get_string(&q, number, sizeof(number));
            unum = to_integer(number);
            unum_known = true;
            unum_bad = !valid_uniform(unum);
            pass_spaces(&q);
            if (q[0] == 'g' && q[1] == 'o') {
              goalie = 1;
              char mark[16];
              get_string(&q, mark, sizeof(mark));
            }
          }
        }
        if (!skip_name(&q)) break;
        float values[2] = {0, 0};
        read_floats(&q, values, 2, &closed);
        float extra[8];
        int count = 0;
        while (count < 8 && !closed && *q != '\0' && *q != ' ' && *q != ')' && *q != 't')
          extra[count++] = read_float(&q, &closed);
        bool tackling = !closed && *q == 't';
        if (unum_bad || see.player_count >= MAX_SEEN_PLAYERS) break;
        Player_Info& player = see.players[see.player_count++];
        size_t team_length = strlen(team);
        memcpy(player.team, team, team_length + 1);
        player.uniform = unum_known ? unum : 0;
        player.uniform_known = unum_known;
        player.goalie = goalie;
        player.dist = values[0];
        player.dir = values[1];
        if (count == 1) {
          player.point_dir = extra[0];
          player.point_dir_known = true;
        } else if (count == 4 || count == 5) {
          player.dist_chg = extra[0];
          player.dir_chg = extra[1];
          player.body_dir = extra[2];
          player.head_dir = extra[3];
          player.dist_chg_known = player.dir_chg_known = true;
          player.body_dir_known = player.head_dir_known = true;
          if (count == 5) {
            player.point_dir = extra[4];
            player.point_dir_known = true;
          }
        }
        player.tackling = tackling;
        break;
      }
      case 'b':
      case 'B': {  // the ball
        if (!skip_name(&q)) break;
        float values[2] = {0, 0};
        read_floats(&q, values, 2, &closed);
        Ball_Info& ball = see.ball;
        ball.dist = values[0];
        ball.dir = values[1];
        ball.seen = true;
        if (map != nullptr) map->ball.set_polar(ball.dir, ball.dist, see.stamp);
        if (!closed && *q != '\0' && *q != ' ' && *q != ')') {
          float change[2] = {0, 0};
          read_floats(&q, change, 2, &closed);
          ball.dist_chg = change[0];
          ball.dir_chg = change[1];
          ball.dist_chg_known = ball.dir_chg_known = true;
          if (map != nullptr) map->ball.set_chinfo(ball.dist_chg, ball.dir_chg, see.stamp);
        }
        break;
      }
      default:
        break;
    }
    // Go on where the object's reading stopped (at least one character on).
    p = q > p + 1 ? q : p + 1;
  }
}

// ---------------------------------------------------------------------------
// sense_body: (sense_body TIME (KEY VALUE...)...)

void TParser::sense_fill(char* msg) {
  Info& info = core->parsed_inf;
  Sense_Info& sense = info.sense;
  core->last_sense_ms = core->clock_ms;
  info.message_type = MSG_SENSE_BODY;
  char* p = msg + strlen("(sense_body ");
  pass_spaces(&p);
  int t = get_integer(&p);
  sense.time = t;
  sense.stamp = stamp_of(t);
  sense.time_ = core->local_cycle;
  TWorld_Model* map = core->map;

  static const char* const keys[] = {"arm",   "focus",     "tackle", "view_mode", "stamina",
                                     "speed", "head_angle", "kick",   "dash",      "turn_neck",
                                     "say",   "turn",      "catch",  "move",      "change_view"};
  const int key_count = static_cast<int>(sizeof(keys) / sizeof(keys[0]));

  while (*p != '\0') {
    if (*p != '(') {
      ++p;
      continue;
    }
    int key = -1;
    for (int k = 0; k < key_count; ++k) {
      if (word_is(p + 1, keys[k])) {
        key = k;
        break;
      }
    }
    if (key < 0) {
      ++p;
      continue;
    }
    char* q = p + 1 + strlen(keys[key]);
    pass_spaces(&q);
    switch (key) {
      case 0:  // (arm (movable N) (expires N) (target DIST DIR) (count N))
        if (open_sub_element(&q, "movable")) sense.arm_movable = get_integer(&q);
        if (open_sub_element(&q, "expires")) sense.arm_expires = get_integer(&q);
        if (open_sub_element(&q, "target")) {
          bool closed = false;
          read_floats(&q, sense.arm_target, 2, &closed);
        }
        if (open_sub_element(&q, "count")) sense.arm_count = get_integer(&q);
        break;
      case 1:  // (focus (target none) (count N)) or (focus (target SIDE UNUM) (count N))
        if (open_sub_element(&q, "target")) {
          char word[16];
          get_string(&q, word, sizeof(word));
          if (strcmp(word, "none") == 0) {
            sense.focus_target = 0;
          } else {
            // The target is a side letter and a uniform number.
            pass_spaces(&q);
            int unum = (*q >= '0' && *q <= '9') ? get_integer(&q) : 0;
            sense.focus_target = valid_uniform(unum) ? unum : 0;
          }
          if (*q == ')') ++q;
        }
        if (open_sub_element(&q, "count")) sense.focus_count = get_integer(&q);
        break;
      case 2:  // (tackle (expires N) (count N))
        if (open_sub_element(&q, "expires")) sense.tackle_expires = get_integer(&q);
        if (open_sub_element(&q, "count")) sense.tackle_count = get_integer(&q);
        break;
      case 3:
        read_view_mode(&q, &sense);
        break;
      case 4:
        sense.stamina = get_integer(&q);
        sense.effort = get_float(&q);
        break;
      case 5:
        sense.speed = get_float(&q);
        sense.speed_dir = get_float(&q);
        if (map != nullptr) {
          map->speedamount.set(sense.stamp, sense.speed);
          map->speedangle.set(sense.stamp, sense.speed_dir);
        }
        break;
      case 6: sense.head_angle = get_float(&q); break;
      case 7: sense.kick_count = get_integer(&q); break;
      case 8: sense.dash_count = get_integer(&q); break;
      case 9: sense.turn_neck_count = get_integer(&q); break;
      case 10: sense.say_count = get_integer(&q); break;
      case 11: sense.turn_count = get_integer(&q); break;
      case 12: sense.catch_count = get_integer(&q); break;
      case 13: sense.move_count = get_integer(&q); break;
      case 14: sense.change_view_count = get_integer(&q); break;
      default: break;
    }
    p = q > p + 1 ? q : p + 1;
  }
}

// ---------------------------------------------------------------------------
// hear: (hear TIME referee WORD), (hear TIME online_coach_left|right MESSAGE),
// (hear TIME self "TEXT"), (hear TIME DIR our UNUM "TEXT"), (hear TIME DIR opp "TEXT")

void TParser::hear_fill(char* msg) {
  Info& info = core->parsed_inf;
  char* p = msg + strlen("(hear ");
  pass_spaces(&p);
  int t = get_integer(&p);
  info.message_type = MSG_HEAR;
  pass_spaces(&p);

  if (word_is(p, "online_coach_left") || word_is(p, "online_coach_right")) {
    handle_coach_message(&p);
    return;
  }
  if (word_is(p, "referee")) {
    p += strlen("referee");
    pass_spaces(&p);
    char word[128];
    get_string(&p, word, sizeof(word));
    referee_fill(word);
    return;
  }
  if (word_is(p, "self")) return;  // our own say

  float dir = get_float(&p);
  pass_spaces(&p);
  if (!word_is(p, "our")) return;  // opponents' messages are not for us
  p += strlen("our");
  pass_spaces(&p);
  if (!(*p >= '0' && *p <= '9')) return;
  int unum = get_integer(&p);
  if (!valid_uniform(unum)) return;
  pass_spaces(&p);
  if (info.heard_last >= MAX_HEARD - 1) return;  // the queue is full until the next world update
  Heard_Info& heard = info.heard[++info.heard_last];
  heard.time = t;
  heard.stamp = message_stamp_of(t);
  heard.time_ = core->local_cycle;
  heard.sender = 'u';
  heard.dir = dir;
  heard.uniform = unum;
  get_string2(&p, heard.text, sizeof(heard.text));
}

// The online coach's message: after the sender word (online_coach_left or
// online_coach_right, 18 characters) and its blank comes the coach-language
// text and the hear message's closing bracket. The length is checked before
// the sender is skipped and the bracket dropped, so that a short or cut
// datagram is dropped instead of read past its end. A message that parses
// goes to the coach-advice handler, which keeps it.
void TParser::handle_coach_message(char** cursor) {
  // Both sender words end within 18 characters (online_coach_left and
  // its blank, or online_coach_right).
  static const size_t kSender = strlen("online_coach_right");
  char* p = *cursor;
  const size_t total = strlen(p);
  *cursor = p + total;
  if (total <= kSender + 1) {  // no room for a blank, a text and the closing bracket
    core->rlog(55, "coach messaged not parsed and built successfully");
    return;
  }
  p += kSender;
  pass_spaces(&p);
  const size_t length = strlen(p);
  if (length < 1) {
    core->rlog(55, "coach messaged not parsed and built successfully");
    return;
  }
  const std::string text(p, length - 1);
  core->rlog(55, "going to parse", text.c_str());
  rcss::clang::MsgBuilder builder;
  rcss::clang::Parser clang_parser(builder);
  const int result = clang_parser.parse(text);
  core->rlog(55, "parse end");
  std::unique_ptr<rcss::clang::Msg> msg = result == 0 ? builder.detatchMsg() : nullptr;
  if (msg != nullptr) {
    core->clang_handler.handle_message(std::move(msg));
    core->rlog(55, "coach messaged parsed and built successfully");
  } else {
    core->rlog(55, "coach messaged not parsed and built successfully");
  }
}

// ---------------------------------------------------------------------------
// fullstate: (fullstate TIME (pmode MODE) (vmode QUALITY WIDTH) (score L R)
//   (ball X Y VX VY) (l_UNUM X Y VX VY BODY NECK STAMINA EFFORT RECOVERY) ...)

void TParser::fullstate_fill(char* msg) {
  Info& info = core->parsed_inf;
  See_Info& see = info.see;
  core->last_see_ms = core->clock_ms;
  info.message_type = MSG_SEE;
  char* p = msg + strlen("(fullstate ");
  pass_spaces(&p);
  int t = get_integer(&p);
  see_free(&info);
  see.time = t;
  see.stamp = message_stamp_of(t);
  see.time_ = core->local_cycle;
  info.fullstate = true;

  const float s = core->inf.side == 'r' ? -1.0f : 1.0f;
  TWorld_Model* map = core->map;
  if (map != nullptr) {
    for (int i = 1; i <= 11; ++i) {
      map->teammates[i].pos_chance = map->teammates[i].vel_chance = 0;
      map->opponents[i].pos_chance = map->opponents[i].vel_chance = 0;
    }
  }

  while (*p != '\0') {
    if (*p != '(') {
      ++p;
      continue;
    }
    char* q = p + 1;
    if (word_is(q, "pmode")) {
      q += strlen("pmode");
      pass_spaces(&q);
      char word[64];
      get_string(&q, word, sizeof(word));
    } else if (word_is(q, "vmode")) {
      q += strlen("vmode");
      read_view_mode(&q, &info.sense);
    } else if (word_is(q, "score")) {
      q += strlen("score");
    } else if (word_is(q, "ball")) {
      q += strlen("ball");
      pass_spaces(&q);
      float v[4] = {0, 0, 0, 0};
      bool closed = false;
      read_floats(&q, v, 4, &closed);
      if (map != nullptr) {
        TBall& ball = map->ball;
        ball.pos = TPoint(s * v[0], s * v[1]);
        ball.vel = TPoint(s * v[2], s * v[3]);
        ball.pos_chance = 1.0f;
        ball.vel_chance = 1.0f;
        ball.pos_cycle = t;
        ball.vel_cycle = t;
      }
    } else if ((*q == 'l' || *q == 'r') && (q[1] == '_' || is_blank(q[1]))) {
      int letter = *q;
      ++q;
      while (*q == '_' || is_blank(*q)) ++q;
      if (*q >= '0' && *q <= '9') {
        int unum = get_integer(&q);
        float v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        bool closed = q[-1] == ')';
        read_floats(&q, v, 9, &closed);
        if (map != nullptr && valid_uniform(unum)) {
          TPlayer& player = (letter == info.side) ? map->teammates[unum] : map->opponents[unum];
          player.goalie = unum == 1 ? 1 : 0;
          player.pos = TPoint(s * v[0], s * v[1]);
          player.vel = TPoint(s * v[2], s * v[3]);
          player.pos_chance = 1.0f;
          player.vel_chance = 1.0f;
          player.body_theta = v[4] + 90.0f * (1.0f - s);
          player.neck_theta = v[5];
          player.head_theta = player.body_theta + v[5];
          player.theta_known = true;
          player.stamina = v[6];
          player.stamina_chance = 1.0f;
          player.pos_time = t;
          player.vel_time = t;
        }
      }
    }
    p = q > p + 1 ? q : p + 1;
  }
}
