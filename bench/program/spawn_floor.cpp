// The least a process that starts another can cost: started with "1" it
// starts itself with "0", waits for it and ends; with "0" it just ends.
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '1') return 0;
  char zero[] = "0";
  char* child[] = {argv[0], zero, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, child, environ) != 0) return 1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
