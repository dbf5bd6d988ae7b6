#ifndef TESTS_SUPPORT_AGENT_PROCESS_H
#define TESTS_SUPPORT_AGENT_PROCESS_H

// Runs one of the agent programs (or any program) as a child process in a
// working directory of its own, with its console output captured in files.

#include <sys/types.h>

#include <string>
#include <vector>

namespace script {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class Temp_Dir {
 public:
  Temp_Dir();
  ~Temp_Dir();
  Temp_Dir(const Temp_Dir&) = delete;
  Temp_Dir& operator=(const Temp_Dir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file (relative to the directory) and returns its full path.
  std::string write(const std::string& name, const std::string& content) const;
  // Makes name a symbolic link to target.
  void link(const std::string& name, const std::string& target) const;

 private:
  std::string path_;
};

// Makes dir the working directory until the end of the scope (the agent
// reads its data files relative to it), then returns to the one before. A
// directory that cannot be entered or returned to is a test failure.
class Working_Dir {
 public:
  explicit Working_Dir(const std::string& dir);
  ~Working_Dir();
  Working_Dir(const Working_Dir&) = delete;
  Working_Dir& operator=(const Working_Dir&) = delete;
  bool entered() const { return entered_; }

 private:
  std::string previous_;
  bool entered_ = false;
};

struct Exit {
  bool exited = false;     // ended by exit or return from main
  int status = -1;         // its exit status
  int signal = 0;          // the signal that ended it, 0 none
  bool timed_out = false;  // still running at the deadline (then killed)
};

class Agent_Process {
 public:
  // Starts program with the arguments (argv[0] is the program) in workdir;
  // stdout and stderr go to the files NAMEstdout.txt and NAMEstderr.txt in
  // workdir, NAME being output_prefix (so that several processes can share
  // one directory).
  Agent_Process(const std::string& program, const std::vector<std::string>& args,
                const std::string& workdir, const std::string& output_prefix = "");
  ~Agent_Process();
  Agent_Process(const Agent_Process&) = delete;
  Agent_Process& operator=(const Agent_Process&) = delete;

  // Waits for the end; kills the process when timeout_ms passes first.
  Exit wait(int timeout_ms);
  // True once the process has ended (its exit is then what wait returns).
  bool ended();
  pid_t pid() const { return pid_; }
  std::string out() const;  // everything written to stdout
  std::string err() const;  // everything written to stderr

 private:
  void record(int status);  // the ended process's wait status

  pid_t pid_ = -1;
  bool reaped_ = false;
  Exit exit_;
  std::string out_path_;
  std::string err_path_;
};

std::string read_file(const std::string& path);

}  // namespace script

#endif
