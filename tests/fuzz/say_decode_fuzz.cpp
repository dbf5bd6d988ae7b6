// libFuzzer target: the decoder of teammates' say messages on arbitrary
// heard text, alone and applied to a world model.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/core.h"
#include "frame/encrypt.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "world/world.h"

namespace {
TMap_Encrypt* codec = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  net = new TTransfer;
  parser = new TParser;
  core = new TCore;
  core->map = new TWorld_Model;
  codec = new TMap_Encrypt(core->map->teammates, core->map->opponents, &core->map->ball, "Fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const void* nul = std::memchr(data, '\0', size);
  const size_t length = nul != nullptr ? static_cast<const uint8_t*>(nul) - data : size;
  std::vector<char> text(data, data + length);
  text.push_back('\0');

  Message_Info info;
  decode(text.data(), &info);
  int digits[20];
  convert(text.data(), digits);

  // As heard: the text still carries its opening quote.
  std::vector<char> heard;
  heard.push_back('"');
  heard.insert(heard.end(), text.begin(), text.end());
  bool accepted = false;
  codec->fill_received_map(heard.data(), 0, 0, &accepted);
  codec->fill_received_map(text.data(), 0, 0, &accepted);
  return 0;
}
