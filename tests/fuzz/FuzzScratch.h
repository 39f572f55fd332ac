#pragma once

// What the output fuzzers share: a scratch folder of the fuzzing process (on /dev/shm when
// there is one, so that the fsync every output makes costs nothing), the check that an output
// written through the safe writing stands alone in it and a refused one left nothing, and the
// abort that keeps an input breaking a rule.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace velundia::fuzz {

inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
        return base / ("velundia-fuzz-" + std::to_string(::getpid()));
    }();
    return folder;
}

inline void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

inline void makeScratch() {
    std::error_code error;
    std::filesystem::create_directories(scratchFolder(), error);
    std::atexit(removeScratch);
}

[[noreturn]] inline void broken(const std::string& problem) {
    std::fprintf(stderr, "output rule broken: %s\n", problem.c_str());
    std::abort();
}

// After one output named name was written (or refused): the folder holds it alone (or
// nothing), never a temporary; the output is then removed for the next.
inline void checkAlone(const std::string& name, bool written, const std::string& error) {
    std::vector<std::string> there;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(scratchFolder()))
        there.push_back(entry.path().filename().string());
    if (written && (there.size() != 1 || there.front() != name))
        broken(name + " was written but the folder holds " + std::to_string(there.size()) + " files");
    if (!written && !there.empty()) broken(name + " was refused (" + error + ") but left " + there.front());
    std::error_code ignored;
    for (const std::string& file : there) std::filesystem::remove(scratchFolder() / file, ignored);
}

}  // namespace velundia::fuzz
