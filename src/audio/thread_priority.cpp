/*
 * Lists the thread ids in a later snapshot that are not in an earlier one; both lists arrive as
 * copies, so sorting them for std::set_difference leaves the caller's untouched.
 */
#include "audio/thread_priority.h"

#include <algorithm>
#include <iterator>

namespace ronka::audio {

std::vector<ThreadId> newThreads(std::vector<ThreadId> before, std::vector<ThreadId> after) {
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<ThreadId> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

}  // namespace ronka::audio
