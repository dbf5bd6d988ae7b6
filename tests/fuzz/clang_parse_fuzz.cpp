// libFuzzer target: the coach-language parser on arbitrary text. A parse
// must never crash; what it accepts must print back to text that reads into
// the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clang/clang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rcss::clang::MsgBuilder builder;
  rcss::clang::Parser parser(builder);
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (parser.parse(text) != rcss::clang::Parser::OK) {
    if (builder.getMsg() != nullptr) std::abort();  // a failed parse builds nothing
    return 0;
  }
  std::unique_ptr<rcss::clang::Msg> msg = builder.detatchMsg();
  if (msg == nullptr) std::abort();
  const std::string printed = rcss::clang::toString(*msg);
  if (parser.parse(printed) != rcss::clang::Parser::OK) std::abort();
  if (rcss::clang::toString(*builder.getMsg()) != printed) std::abort();
  return 0;
}
