// The receiver of what the parser builds: it holds the last message parsed
// until its owner takes it.
#ifndef CLANG_BUILDER_H
#define CLANG_BUILDER_H

#include <memory>

#include "clang/msg.h"

namespace rcss {
namespace clang {

class MsgBuilder {
 public:
  MsgBuilder() = default;
  virtual ~MsgBuilder() = default;
  MsgBuilder(const MsgBuilder&) = delete;
  MsgBuilder& operator=(const MsgBuilder&) = delete;

  // Called by the parser with each complete message; replaces one not yet
  // taken.
  virtual void buildMsg(std::unique_ptr<Msg> msg) { msg_ = std::move(msg); }
  // Drops a message not yet taken.
  virtual void clear() { msg_.reset(); }

  // Hands the message over to the caller; null when there is none (nothing
  // parsed yet, the last parse failed, or it was taken already).
  std::unique_ptr<Msg> detatchMsg() { return std::move(msg_); }
  const Msg* getMsg() const { return msg_.get(); }

 private:
  std::unique_ptr<Msg> msg_;
};

}  // namespace clang
}  // namespace rcss

#endif
