/*
 * Parses the server's game log and text log into plain records. read_game_log keeps only the show,
 * playmode and team lines, reads each one with a small S-expression parser, and turns each show's
 * ball and player items into a Show. read_text_log splits every line at its first comma and tab
 * and sorts it into player commands or other lines. find and play_mode_at search the records, and
 * heads_into_goal projects a free ball onto the goal line.
 */
#include "support/match_log.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace real {

namespace {

// A parsed S-expression: an atom or a list.
struct Node {
  std::string atom;
  std::vector<Node> list;
  bool is_list = false;
  float number(size_t i) const {
    // Items past the end read as 0, and so does a non-numeric atom, through strtof.
    return i < list.size() ? std::strtof(list[i].atom.c_str(), nullptr) : 0.0f;
  }
};

// Reads one S-expression from text at pos; unbalanced text yields what
// was read up to its end.
Node parse(const std::string& text, size_t& pos) {
  Node node;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && text[pos] == '(') {
    node.is_list = true;
    ++pos;
    for (;;) {
      while (pos < text.size() && text[pos] == ' ') ++pos;
      // Text that ends inside a list closes the list there.
      if (pos >= text.size()) break;
      if (text[pos] == ')') {
        ++pos;
        break;
      }
      node.list.push_back(parse(text, pos));
    }
    return node;
  }
  if (pos < text.size() && text[pos] == '"') {
    size_t end = text.find('"', pos + 1);
    // An unclosed quote takes the rest of the text; the atom keeps its quote characters.
    if (end == std::string::npos) end = text.size() - 1;
    node.atom = text.substr(pos, end + 1 - pos);
    pos = end + 1;
    return node;
  }
  size_t start = pos;
  while (pos < text.size() && text[pos] != ' ' && text[pos] != '(' && text[pos] != ')') ++pos;
  node.atom = text.substr(start, pos - start);
  return node;
}

// ((l 1) TYPE STATE X Y VX VY BODY NECK [POINT_X POINT_Y] (v h 90) (s ...) [(f l 11)] (c ...))
bool read_player(const Node& n, Shown_Player* p) {
  // A player item needs at least 9 entries, the first of them a list such as (l 1) holding side
  // and number.
  if (!n.is_list || n.list.size() < 9 || !n.list[0].is_list || n.list[0].list.size() < 2) return false;
  const Node& id = n.list[0];
  p->side = id.list[0].atom.empty() ? '?' : id.list[0].atom[0];
  p->unum = std::atoi(id.list[1].atom.c_str());
  p->type = std::atoi(n.list[1].atom.c_str());
  // The state is read in hex; for example, 9 gives kStateOnPitch | kStateGoalie.
  p->state = static_cast<unsigned>(std::strtoul(n.list[2].atom.c_str(), nullptr, 16));
  p->x = n.number(3);
  p->y = n.number(4);
  p->vx = n.number(5);
  p->vy = n.number(6);
  p->body = n.number(7);
  p->neck = n.number(8);
  // The optional items start at index 9; the pointing coordinates are atoms, so the is_list check
  // skips them.
  for (size_t i = 9; i < n.list.size(); ++i) {
    const Node& part = n.list[i];
    if (!part.is_list || part.list.empty()) continue;
    const std::string& key = part.list[0].atom;
    if (key == "v" && part.list.size() >= 3) {
      p->view_quality = part.list[1].atom.empty() ? '?' : part.list[1].atom[0];
      p->view_width = part.number(2);
    } else if (key == "s") {
      p->stamina = part.number(1);
    } else if (key == "c") {
      // The counters are appended in the order the log gives them, so they line up with the
      // Counter enum.
      for (size_t k = 1; k < part.list.size(); ++k) p->counters.push_back(std::atoi(part.list[k].atom.c_str()));
    }
  }
  return true;
}

}  // namespace

const Shown_Player* Show::find(char side, int unum) const {
  for (const Shown_Player& p : players)
    if (p.side == side && p.unum == unum) return &p;
  return nullptr;
}

bool heads_into_goal(const Show& show, char side) {
  // Into the team's own frame, in which it attacks the goal at x = 52.5.
  const float sign = side == 'l' ? 1.0f : -1.0f;
  const float bx = sign * show.ball_x, by = sign * show.ball_y;
  const float vx = sign * show.ball_vx, vy = sign * show.ball_vy;
  // A ball not moving toward that goal line, or one with a NaN speed, is rejected.
  if (!(vx > 0)) return false;
  const float speed = std::hypot(vx, vy);
  // The sum of speed times 0.94 to the power k over all cycles is speed / 0.06; a speed of 3
  // reaches 50 m.
  const float reach = speed / (1 - 0.94f);  // the whole way of a free ball
  // The path length to x = 52.5 along the velocity; for a ball at x 40 moving (2,1) this is 12.5 /
  // 2 x 2.236, about 13.98 m.
  const float to_line = (52.5f - bx) / vx * speed;
  const float y_at_line = by + vy * (52.5f - bx) / vx;
  return to_line < reach && std::fabs(y_at_line) < 7.01f;
}

std::string Game_Log::play_mode_at(int time) const {
  std::string mode;
  // The last entry in file order with a time at or before the given time wins; the result is empty
  // when there is none.
  for (const Play_Mode& m : play_modes)
    if (m.time <= time) mode = m.name;
  return mode;
}

Game_Log read_game_log(const std::string& path) {
  Game_Log log;
  std::ifstream in(path);
  // A file that cannot be opened gives read false and empty lists.
  if (!in) return log;
  log.read = true;
  std::string line;
  while (std::getline(in, line)) {
    // The prefix check avoids parsing the other lines.
    if (line.compare(0, 6, "(show ") != 0 && line.compare(0, 10, "(playmode ") != 0 &&
        line.compare(0, 6, "(team ") != 0)
      continue;
    size_t pos = 0;
    Node n = parse(line, pos);
    if (n.list.empty()) continue;
    const std::string& kind = n.list[0].atom;
    if (kind == "playmode" && n.list.size() >= 3) {
      log.play_modes.push_back({std::atoi(n.list[1].atom.c_str()), n.list[2].atom});
    } else if (kind == "team" && n.list.size() >= 6) {
      log.left_team = n.list[2].atom;
      log.right_team = n.list[3].atom;
      log.left_score = std::atoi(n.list[4].atom.c_str());
      log.right_score = std::atoi(n.list[5].atom.c_str());
    } else if (kind == "show" && n.list.size() >= 2) {
      Show show;
      show.time = std::atoi(n.list[1].atom.c_str());
      for (size_t i = 2; i < n.list.size(); ++i) {
        const Node& item = n.list[i];
        // Only items whose head is itself a list are read; the ball's item starts with (b).
        if (!item.is_list || item.list.empty() || !item.list[0].is_list || item.list[0].list.empty()) continue;
        if (item.list[0].list[0].atom == "b") {
          show.ball_x = item.number(1);
          show.ball_y = item.number(2);
          show.ball_vx = item.number(3);
          show.ball_vy = item.number(4);
        } else {
          Shown_Player p;
          if (read_player(item, &p)) show.players.push_back(p);
        }
      }
      log.shows.push_back(show);
    }
  }
  return log;
}

Text_Log read_text_log(const std::string& path) {
  Text_Log log;
  std::ifstream in(path);
  if (!in) return log;
  log.read = true;
  std::string line;
  while (std::getline(in, line)) {
    size_t comma = line.find(',');
    size_t tab = line.find('\t');
    // A line must have a comma before its first tab; all other lines are dropped.
    if (comma == std::string::npos || tab == std::string::npos || comma > tab) continue;
    Text_Line entry;
    // atoi stops at the comma, so this reads the time, and the next call reads the step after the
    // comma.
    entry.time = std::atoi(line.c_str());
    entry.step = std::atoi(line.c_str() + comma + 1);
    std::string rest = line.substr(tab + 1);
    static const std::string kRecv = "Recv ";
    size_t colon = rest.find(": ");
    if (rest.compare(0, kRecv.size(), kRecv) == 0 && colon != std::string::npos) {
      // TEAM_UNUM: a team name may hold '_' itself, the number follows the last one.
      std::string who = rest.substr(kRecv.size(), colon - kRecv.size());
      size_t underscore = who.rfind('_');
      if (underscore != std::string::npos) {
        entry.team = who.substr(0, underscore);
        entry.unum = std::atoi(who.c_str() + underscore + 1);
        entry.message = rest.substr(colon + 2);
        log.commands.push_back(entry);
        continue;
      }
    }
    // A line that is not a Recv line, or a Recv line without '_' in its sender, goes to others.
    entry.message = rest;
    log.others.push_back(entry);
  }
  return log;
}

std::string command_name(const std::string& command) {
  if (command.empty() || command[0] != '(') return "";
  size_t end = command.find_first_of(" )", 1);
  // For "(dash 80)", the first space is at index 5, so substr(1, 4) gives "dash"; a command with
  // neither space nor ')' yields the rest of the text.
  return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

}  // namespace real
