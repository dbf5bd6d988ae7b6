// The server's parameter messages: server_param, player_param, player_type
// and change_player_type. The message dispatcher does not route them here;
// these fills are kept for a server whose parameters differ from the
// configuration's.

#include <stdlib.h>
#include <string.h>

#include "frame/config.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "world/world.h"

namespace {

// Key table positions (counted from 1) of the server parameters: 3 to 121.
// Positions 1 and 2 are the connection's host and port.
const int FIRST_SERVER_PARAMETER = 3;
const int LAST_SERVER_PARAMETER = 121;

// Calls visit(name, value cursor) for every "(name value)" element of a
// parameter message such as "(server_param (goal_width 14.02)(port 6000))".
template <class Visit>
void for_each_parameter(char* msg, Visit visit) {
  char* p = msg;
  if (*p == '(') ++p;
  while (*p != '\0' && *p != ' ' && *p != '(' && *p != ')') ++p;  // the message word
  while (*p != '\0') {
    if (*p != '(') {
      ++p;
      continue;
    }
    ++p;
    char name[64];
    TParser::get_string(&p, name, sizeof(name));
    TParser::pass_spaces(&p);
    char* value = p;
    visit(name, &value);
    // Go on after this element, whatever the visit read.
    while (*p != '\0' && *p != ')' && *p != '(') ++p;
  }
}

// Writes the values of a server_param or player_param message into the
// configuration's server-parameter fields, by their key names.
void fill_server_parameters(char* msg) {
  static Config_Key table[CONFIG_KEY_COUNT + 1];
  bool vostrim_seen = false;
  core->key_table(table, &vostrim_seen);
  bool changed = false;
  for_each_parameter(msg, [&](const char* name, char** value) {
    for (int i = FIRST_SERVER_PARAMETER - 1; i < LAST_SERVER_PARAMETER; ++i) {
      const Config_Key& key = table[i];
      if (key.name == nullptr || key.target == nullptr || strcmp(key.name, name) != 0) continue;
      switch (key.type) {
        case CONFIG_INT:
          *static_cast<int*>(key.target) = TParser::get_integer(value);
          break;
        case CONFIG_FLOAT:
          *static_cast<float*>(key.target) = TParser::get_float(value);
          break;
        case CONFIG_FLAG:
        case CONFIG_ON_OFF:  // the server writes switches as 0 or 1
          *static_cast<bool*>(key.target) = TParser::get_integer(value) != 0;
          break;
        case CONFIG_TEXT:
          if (key.width > 0) {
            char* target = static_cast<char*>(key.target);
            TParser::get_string(value, target, key.width);
            if (target[0] == '"') TParser::normalize_team_name(target);
          }
          break;
        default:
          break;
      }
      changed = true;
      break;  // the first entry of a name holds it
    }
  });
  if (changed) core->compute_derived_values();
}

}  // namespace

void TParser::server_param_fill(char* msg) { fill_server_parameters(msg); }

void TParser::player_param_fill(char* msg) { fill_server_parameters(msg); }

// (player_type (id N)(player_speed_max F)(stamina_inc_max F)(player_decay F)
//  (inertia_moment F)(dash_power_rate F)(player_size F)(kickable_margin F)
//  (kick_rand F)(extra_stamina F)(effort_max F)(effort_min F))
void TParser::player_type_fill(char* msg) {
  Player_Type_Info read;
  int id = -1;
  for_each_parameter(msg, [&](const char* name, char** value) {
    struct Field {
      const char* name;
      float Player_Type_Info::*field;
    };
    static const Field fields[] = {
        {"player_speed_max", &Player_Type_Info::player_speed_max},
        {"stamina_inc_max", &Player_Type_Info::stamina_inc_max},
        {"player_decay", &Player_Type_Info::player_decay},
        {"inertia_moment", &Player_Type_Info::inertia_moment},
        {"dash_power_rate", &Player_Type_Info::dash_power_rate},
        {"player_size", &Player_Type_Info::player_size},
        {"kickable_margin", &Player_Type_Info::kickable_margin},
        {"kick_rand", &Player_Type_Info::kick_rand},
        {"extra_stamina", &Player_Type_Info::extra_stamina},
        {"effort_max", &Player_Type_Info::effort_max},
        {"effort_min", &Player_Type_Info::effort_min},
    };
    if (strcmp(name, "id") == 0) {
      id = get_integer(value);
      return;
    }
    for (const Field& f : fields) {
      if (strcmp(name, f.name) == 0) {
        read.*(f.field) = get_float(value);
        return;
      }
    }
  });
  if (id < 0 || id >= MAX_PLAYER_TYPES) return;  // no room for this type
  read.known = true;
  core->player_type_table[id] = read;
}

// (change_player_type UNUM TYPE) for a teammate; an opponent's change comes
// without the type and tells us nothing.
void TParser::change_player_fill(char* msg) {
  char* p = msg;
  if (*p == '(') ++p;
  while (*p != '\0' && *p != ' ' && *p != ')') ++p;
  pass_spaces(&p);
  if (!(*p >= '0' && *p <= '9')) return;
  int unum = get_integer(&p);
  pass_spaces(&p);
  if (!(*p >= '0' && *p <= '9')) return;
  int type = get_integer(&p);
  if (unum < 1 || unum > 11 || type < 0 || type >= MAX_PLAYER_TYPES) return;
  if (core->map == nullptr) return;
  TPlayer& player = core->map->teammates[unum];
  player.type = type;
  const Player_Type_Info& t = core->player_type_table[type];
  if (!t.known) return;
  player.stamina_inc_max = t.stamina_inc_max;
  player.player_speed_max = t.player_speed_max;
  player.player_decay = t.player_decay;
  player.inertia_moment = t.inertia_moment;
  player.dash_power_rate = t.dash_power_rate;
  player.player_size = t.player_size;
  player.kickable_margin = t.kickable_margin;
  player.kick_rand = t.kick_rand;
  player.extra_stamina = t.extra_stamina;
  player.effort_min = t.effort_min;
  player.effort_max = t.effort_max;
  player.kickable_area = t.kickable_margin + t.player_size + core->ball_size;
}
