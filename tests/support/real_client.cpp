/*
 * Talks to a real simulation server from one UDP socket. send writes to the current target
 * address. next reads datagrams until one starts with the wanted prefix. command sends, then
 * passes over other server output until an ok or error reply. Every datagram received moves the
 * target to its sender, so later sends follow the server from the listening port to the address it
 * answers from.
 */
#include "support/real_client.h"

#include <gtest/gtest.h>

#include <chrono>

namespace real {

namespace {

using Clock = std::chrono::steady_clock;

// The text of a datagram: up to its terminating NUL.
std::string text_of(const std::string& datagram) { return datagram.substr(0, datagram.find('\0')); }

bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

Client::Client(int port) : to_(script::Udp_Sink::loopback(port)) {}

void Client::send(const std::string& text) { ASSERT_TRUE(socket_.send_to(to_, script::datagram(text))) << text; }

std::string Client::next(const std::string& prefix, int timeout_ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return "";
    sockaddr_in from{};
    std::string text = text_of(socket_.receive_from(&from, left));
    if (text.empty()) continue;
    // Any datagram, matching or not, moves the target, since the server answers from a port other
    // than the one first written to.
    to_ = from;
    if (starts_with(text, prefix)) return text;
  }
}

std::string Client::command(const std::string& text, int timeout_ms) {
  send(text);
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return "";
    // Each wait takes only the time left, so the whole command keeps within timeout_ms.
    std::string reply = next("(", left);
    if (reply.empty() || starts_with(reply, "(ok") || starts_with(reply, "(error")) return reply;
  }
}

}  // namespace real
