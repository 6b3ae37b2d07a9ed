// compare-runner: times whole commands on the same inputs, interleaved, and prints a table.
//   compare-runner --title TEXT --input-bytes N --rounds R --baseline NAME [--subject NAME]
//                  PLAN_FILE
// Each line of PLAN_FILE is one command, its fields separated by tabs:
//   NAME  OUTPUT  STDOUT  FLAGS  PROGRAM  ARGUMENT...
// OUTPUT is the file the command writes; it is removed before every run. STDOUT is where the
// command's standard output goes ("-" for nowhere); standard error is kept in STDOUT.err or
// dropped. FLAGS is "-" or "fsync": the runner syncs OUTPUT to disk after the command ends, inside
// the timed span, so that a command that does not sync its output can be compared with one that
// does. Each round runs every command once, in an order that shifts by one each round, after one
// untimed warm-up round. Between runs the runner syncs the file system (untimed), so that no run
// pays for writing back another's output. A command that fails stops the runner. With --subject,
// a line after the table tells how many times faster the subject is than each other command
// (except the baseline and its variants, whose names begin with the baseline's), and one how many
// times as long as the subject each of the subject's variants takes (names that begin with the
// subject's and a blank), in wall and in processor time, as the medians of the rounds' ratios.
// Times are medians over the rounds: wall time, and the processor time that the command spent in
// its own code (user) and in the kernel for it (system), as wait4 reports them.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string name;
  std::string output;
  std::string stdoutPath;
  bool syncOutput = false;
  std::vector<std::string> argv;
  std::vector<double> seconds;
  std::vector<double> userSeconds;
  std::vector<double> systemSeconds;
  std::vector<double> peakKib;
  long long outputBytes = 0;
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t'))
    fields.push_back(field);
  return fields;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double SecondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "compare-runner: " << message << '\n';
  std::exit(1);
}

void RunOnce(Command& command, bool record) {
  if (!command.output.empty())
    unlink(command.output.c_str());
  sync();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0)
    Fail("fork failed");
  if (pid == 0) {
    const bool toNowhere = command.stdoutPath == "-";
    const int out = toNowhere
                        ? open("/dev/null", O_WRONLY)
                        : open(command.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string errPath = toNowhere ? "/dev/null" : command.stdoutPath + ".err";
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0)
      _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : command.argv)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid)
    Fail("wait failed");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(command.name + " failed (status " + std::to_string(WEXITSTATUS(status)) + "); see " +
         command.stdoutPath + ".err");
  }
  if (command.syncOutput) {
    const int fd = open(command.output.c_str(), O_RDONLY);
    if (fd < 0 || fsync(fd) != 0)
      Fail("cannot sync " + command.output);
    close(fd);
  }
  const auto end = std::chrono::steady_clock::now();
  struct stat st {};
  if (!command.output.empty() && stat(command.output.c_str(), &st) == 0)
    command.outputBytes = st.st_size;
  if (record) {
    command.seconds.push_back(std::chrono::duration<double>(end - start).count());
    command.userSeconds.push_back(SecondsOf(usage.ru_utime));
    command.systemSeconds.push_back(SecondsOf(usage.ru_stime));
    command.peakKib.push_back(static_cast<double>(usage.ru_maxrss));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string title = "comparison";
  std::string baseline = "cat";
  std::string subject;
  std::string planPath;
  double inputBytes = 0;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        Fail("missing value for " + argument);
      return argv[++i];
    };
    if (argument == "--title") {
      title = value();
    } else if (argument == "--baseline") {
      baseline = value();
    } else if (argument == "--subject") {
      subject = value();
    } else if (argument == "--input-bytes") {
      inputBytes = std::strtod(value().c_str(), nullptr);
    } else if (argument == "--rounds") {
      rounds = std::max(1, std::atoi(value().c_str()));
    } else {
      planPath = argument;
    }
  }
  std::ifstream plan(planPath);
  if (!plan)
    Fail("cannot read the plan " + planPath);
  std::vector<Command> commands;
  for (std::string line; std::getline(plan, line);) {
    if (line.empty() || line[0] == '#')
      continue;
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() < 5)
      Fail("bad plan line: " + line);
    Command command;
    command.name = fields[0];
    command.output = fields[1] == "-" ? "" : fields[1];
    command.stdoutPath = fields[2];
    command.syncOutput = fields[3] == "fsync";
    command.argv.assign(fields.begin() + 4, fields.end());
    commands.push_back(std::move(command));
  }
  if (commands.empty())
    Fail("the plan holds no command");

  for (Command& command : commands)
    RunOnce(command, false);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < commands.size(); ++k)
      RunOnce(commands[(k + static_cast<std::size_t>(round)) % commands.size()], true);
    std::cerr << "\r  round " << round + 1 << " of " << rounds << std::flush;
  }
  std::cerr << '\n';

  double baselineSeconds = 0;
  double subjectSeconds = 0;
  const Command* subjectCommand = nullptr;
  for (const Command& command : commands) {
    if (command.name == baseline)
      baselineSeconds = Median(command.seconds);
    if (command.name == subject) {
      subjectSeconds = Median(command.seconds);
      subjectCommand = &command;
    }
  }
  const double megabytes = inputBytes / 1e6;
  std::printf("%s: %.1f MB of input, median of %d interleaved runs\n\n", title.c_str(), megabytes,
              rounds);
  std::printf(
      "| command | median wall (s) | min (s) | user (s) | system (s) | x %s | MB/s | "
      "peak memory (MB) | memory / input | output (MB) |\n",
      baseline.c_str());
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Command& command : commands) {
    const double seconds = Median(command.seconds);
    const double minimum = *std::min_element(command.seconds.begin(), command.seconds.end());
    const double peakMb = Median(command.peakKib) * 1024 / 1e6;
    std::printf(
        "| %s | %.4f | %.4f | %.4f | %.4f | %.2f | %.0f | %.1f | %.2f | %.1f |\n",
        command.name.c_str(), seconds, minimum, Median(command.userSeconds),
        Median(command.systemSeconds), baselineSeconds > 0 ? seconds / baselineSeconds : 0.0,
        seconds > 0 ? megabytes / seconds : 0.0, peakMb, inputBytes > 0 ? peakMb / megabytes : 0.0,
        static_cast<double>(command.outputBytes) / 1e6);
  }
  if (subjectSeconds > 0) {
    std::printf("\n");
    for (const Command& command : commands) {
      if (command.name.starts_with(subject + " ")) {
        // Both ran in every round, so that each round gives one ratio under the same load.
        std::vector<double> wallRatios;
        std::vector<double> processorRatios;
        for (std::size_t r = 0; r < command.seconds.size(); ++r) {
          wallRatios.push_back(command.seconds[r] / subjectCommand->seconds[r]);
          const double subjectProcessor =
              subjectCommand->userSeconds[r] + subjectCommand->systemSeconds[r];
          // A run too short for the kernel's accounting gives no processor ratio.
          if (subjectProcessor > 0)
            processorRatios.push_back((command.userSeconds[r] + command.systemSeconds[r]) /
                                      subjectProcessor);
        }
        std::printf("%s takes %.2f times as long as %s", command.name.c_str(), Median(wallRatios),
                    subject.c_str());
        if (!processorRatios.empty())
          std::printf(" (processor time: %.2f times)", Median(processorRatios));
        std::printf(", medians of the rounds' ratios.\n");
      } else if (command.name != subject && !command.name.starts_with(baseline)) {
        std::printf("%s is %.1f times faster than %s.\n", subject.c_str(),
                    Median(command.seconds) / subjectSeconds, command.name.c_str());
      }
    }
  }
  return 0;
}
