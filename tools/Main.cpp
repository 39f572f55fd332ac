#include "tools/Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// What a command wrote to standard output only counts when it arrived: a full disk or a closed
// pipe turns a success into a failure, with the system's reason.
int finishStandardOutput(int status) {
    errno = 0;
    std::cout.flush();
    bool written = static_cast<bool>(std::cout);
    int error = errno;
    if (std::fflush(stdout) != 0) {
        written = false;
        error = errno;
    }
    if (std::fclose(stdout) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) return status;
    std::fprintf(stderr, "velundia-cli: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "write failed");
    return status == velundia::cli::ExitOk ? velundia::cli::ExitFileProblem : status;
}

}  // namespace

int main(int argc, char** argv) {
    velundia::cli::endOnOutOfMemory();
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = velundia::cli::runCli(args, std::cout, std::cerr);
    return finishStandardOutput(status);
}
