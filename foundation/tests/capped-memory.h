// Runs a check in a child process whose address space may grow by only a
// little, so that a reader allocating a length it took from hostile input
// fails that allocation there instead of being saved by overcommit.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

// The process's address space in bytes (its VmSize), 0 when unknown.
inline uint64_t KrTestAddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Runs body() in a child whose address space may grow by headroom bytes more
// than it holds at the start (sanitizers reserve terabytes up front), and
// answers body's result as the child's exit code, or 128 plus the signal
// that ended it. The child ends without running exit handlers.
template <typename Body>
int KrTestRunWithCappedMemory(uint64_t headroom, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    const uint64_t in_use = KrTestAddressSpaceInUse();
    rlimit limit = {in_use + headroom, in_use + headroom};
    if (in_use == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
