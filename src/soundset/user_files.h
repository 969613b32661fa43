#pragma once
// Where a car's own files lie: root/User Files/<code>/, holding the set file
// <code>.dat and the slot recordings <code><suffix>. Every path to a user
// file is built here.
//
// Files are written with the names of the tables, in their exact case. Sets
// copied from a system whose file names ignore letter case may hold
// "User Files/xrt/xrt_on_low.WAV": where the exact name is missing, a name
// that differs from it only in the case of its ASCII letters is found
// instead (folders on the way included), so such a set loads as it did
// there. The program never creates these folders.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ronka::soundset {

inline constexpr std::string_view kUserFilesFolder = "User Files";

// One car's folder, listed at most once for any number of look-ups.
class CarFolder {
public:
    CarFolder(const std::string& root, std::string_view carCode);

    // The folder: an existing one whose name matches in any case, else the
    // exact path (which then does not exist).
    const std::string& path() const { return path_; }
    // Where a file of the set is written: the folder above, the exact name.
    std::string forWriting(std::string_view name) const;
    // Where a file of the set is read: the exact name when it exists, else a
    // name that differs only in case, else forWriting(name) (missing).
    std::string find(std::string_view name);

private:
    std::string path_;
    std::optional<std::vector<std::string>> entries_;  // the folder's names, once listed
};

// `name` in `folder`, exactly or, where that is missing, in another case;
// nothing when neither exists. Of several case variants the first in byte
// order is taken.
std::optional<std::string> findNameInAnyCase(const std::string& folder, std::string_view name);

}  // namespace ronka::soundset
