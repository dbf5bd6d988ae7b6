// The display record of the soccer monitor protocol, version 1: what a
// monitor receives for one picture of the game. Every short is in network
// byte order on the wire.
#ifndef FRAME_DISPINFO_H
#define FRAME_DISPINFO_H

#include <cstdint>

const int DISP_PLAYERS = 22;  // 11 a side
const int16_t DISP_MODE_SHOW = 1;

struct disp_pos_t {
  int16_t enable;
  int16_t side;  // 1 left, -1 right (0 the ball)
  int16_t unum;
  int16_t angle;
  int16_t x;  // metres x 16
  int16_t y;
};

struct disp_team_t {
  char name[16];
  int16_t score;
};

struct disp_showinfo_t {
  char pmode;
  disp_team_t team[2];
  disp_pos_t pos[DISP_PLAYERS + 1];  // [0] the ball
  int16_t time;
};

struct disp_msginfo_t {
  int16_t board;
  char message[2048];
};

struct dispinfo_t {
  int16_t mode;
  union {
    disp_showinfo_t show;
    disp_msginfo_t msg;
  } body;
};

static_assert(sizeof(dispinfo_t) == 2052, "display record of the monitor protocol");

#endif
