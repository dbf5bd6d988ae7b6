/*
 * Test helpers for files and child processes: reading a whole file, a temporary directory removed
 * with its contents on destruction, a scope that enters a directory and goes back on exit, and a
 * child running a program with stdout and stderr sent to files. Agent_Process forks at
 * construction. wait() polls every 5 ms until the child ends or the timeout kills it, and ended()
 * checks without blocking. Both record the status once, and later calls return the saved result. A
 * child never reaped is killed and reaped by the destructor.
 */
#include "support/agent_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace script {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Temp_Dir::Temp_Dir() {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern is copied into a writable,
  // NUL-terminated buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "agent-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

Temp_Dir::~Temp_Dir() {
  // Removal errors are ignored, so destruction never throws.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string Temp_Dir::write(const std::string& name, const std::string& content) const {
  std::string full = path_ + "/" + name;
  std::ofstream out(full, std::ios::binary);
  out << content;
  return full;
}

void Temp_Dir::link(const std::string& name, const std::string& target) const {
  std::filesystem::create_symlink(target, path_ + "/" + name);
}

Working_Dir::Working_Dir(const std::string& dir) {
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) == nullptr) {
    ADD_FAILURE() << "cannot read the working directory";
    return;
  }
  previous_ = cwd;
  if (::chdir(dir.c_str()) != 0) {
    ADD_FAILURE() << "cannot enter " << dir;
    return;
  }
  // Only a successful chdir sets entered_, so the destructor goes back only from a directory it
  // actually entered.
  entered_ = true;
}

Working_Dir::~Working_Dir() {
  if (entered_ && ::chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous_;
}

Agent_Process::Agent_Process(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workdir, const std::string& output_prefix)
    : out_path_(workdir + "/" + output_prefix + "stdout.txt"),
      err_path_(workdir + "/" + output_prefix + "stderr.txt") {
  // Everything the child needs is prepared before fork: between fork and
  // exec only async-signal-safe calls are made.
  std::vector<std::string> all;
  all.push_back(program);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, so all must outlive the execv call.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  // O_CLOEXEC closes these descriptors in the child at exec; the dup2 copies on 1 and 2 do not
  // carry the flag and stay open.
  int out = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0 || err < 0) throw std::runtime_error("cannot create the output files");

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child clears the signal mask inherited from the parent, so the program starts with no
    // blocked signals.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Exit code 126 marks a failed chdir and 127 a failed execv, so the two can be told apart.
    if (::chdir(workdir.c_str()) != 0) _exit(126);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(out);
  ::close(err);
}

Agent_Process::~Agent_Process() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

Exit Agent_Process::wait(int timeout_ms) {
  if (reaped_) return exit_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      // timed_out is set before record runs, so a killed child never counts as exited.
      exit_.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  record(status);
  return exit_;
}

bool Agent_Process::ended() {
  if (reaped_) return true;
  int status = 0;
  // Both 0 (still running) and -1 (error) count as not ended.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  record(status);
  return true;
}

void Agent_Process::record(int status) {
  reaped_ = true;
  if (WIFEXITED(status)) {
    exit_.exited = !exit_.timed_out;
    exit_.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exit_.signal = WTERMSIG(status);
  }
}

std::string Agent_Process::out() const { return read_file(out_path_); }
std::string Agent_Process::err() const { return read_file(err_path_); }

}  // namespace script
