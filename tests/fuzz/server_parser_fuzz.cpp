// libFuzzer target: the server-message parser on arbitrary datagrams, played
// on both sides of the pitch, with a fresh perception record and world model
// for every input. The parameter messages, which the parser's entry point
// leaves to their own readers, go to those readers too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "world/world.h"

namespace {

void reset(int side) {
  static std::unique_ptr<Info> fresh(new Info);
  core->parsed_inf = *fresh;
  core->inf = *fresh;
  core->parsed_inf.side = core->inf.side = side;
  core->parsed_inf.opp_side = core->inf.opp_side = side == 'l' ? 'r' : 'l';
  delete core->map;
  core->map = new TWorld_Model;
  core->local_cycle = 10;
  core->server_cycle = 10;
  core->our_score = core->their_score = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  net = new TTransfer;
  parser = new TParser;
  core = new TCore;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A datagram is text up to its first NUL, in a buffer of exactly its
  // length so that reading past the end shows.
  const void* nul = std::memchr(data, '\0', size);
  const size_t length = nul != nullptr ? static_cast<const uint8_t*>(nul) - data : size;
  for (int side : {'l', 'r'}) {
    reset(side);
    std::vector<char> text(data, data + length);
    text.push_back('\0');
    parser->parse_message(text.data());
  }
  std::vector<char> text(data, data + length);
  text.push_back('\0');
  auto starts = [&](const char* word) { return std::strncmp(text.data(), word, std::strlen(word)) == 0; };
  if (starts("(server_param ")) parser->server_param_fill(text.data());
  if (starts("(player_param ")) parser->player_param_fill(text.data());
  if (starts("(player_type ")) parser->player_type_fill(text.data());
  if (starts("(change_player_type ")) parser->change_player_fill(text.data());
  return 0;
}
