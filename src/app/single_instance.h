#pragma once
// One running copy of the program per user: a lock that the first copy
// holds for its whole life and the system drops when it ends, however it
// ends. The lock file lives in the user's session folder
// (platform::sessionFolder), where only the user can put anything.

#include <cstdint>
#include <string>

namespace ronka::app {

inline constexpr const char* kLockFileName = "ronkavox.lock";

class SingleInstance {
public:
    // Takes the lock in the user's session folder.
    SingleInstance();
    // Takes the lock in `folder` instead.
    explicit SingleInstance(const std::string& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy of the user's holds the lock.
    bool isFirst() const { return first_; }
    // The lock file's path; empty when there is no folder to keep it in.
    const std::string& path() const { return path_; }
    // Why no lock could be taken (the program then runs without one);
    // empty when it was taken or another copy holds it.
    const std::string& problem() const { return problem_; }

private:
    void take(const std::string& folder);

    intptr_t handle_ = -1;
    bool first_ = true;
    std::string path_;
    std::string problem_;
};

}  // namespace ronka::app
