#include "ui/import/import_logic.h"

#include <algorithm>
#include <filesystem>

#include "soundset/slots.h"
#include "ui/import/import_rules.h"

namespace ronka::ui::importer {

namespace {

namespace fs = std::filesystem;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One glob pattern against a whole name.
bool globMatches(std::string_view name, std::string_view glob) {
    // The usual greedy walk, going back to the last "*" on a mismatch.
    std::size_t n = 0, g = 0, starG = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (g < glob.size() && (glob[g] == '?' || (glob[g] != '*' && lower(glob[g]) == lower(name[n])))) {
            ++n;
            ++g;
        } else if (g < glob.size() && glob[g] == '*') {
            starG = g++;
            starN = n;
        } else if (starG != std::string_view::npos) {
            g = starG + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == '*') ++g;
    return g == glob.size();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Names in the order of the lists: letter case aside, then as written.
void sortNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto less = [](char x, char y) { return lower(x) < lower(y); };
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return true;
        if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return false;
        return a < b;
    });
}

// A folder without a trailing separator (but "/" stays "/").
fs::path folderPath(const std::string& folder) {
    fs::path p = fs::path(folder).lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// True when `folder` is `top` or lies inside it.
bool isWithin(const fs::path& folder, const fs::path& top) {
    auto f = folder.begin();
    for (auto t = top.begin(); t != top.end(); ++t, ++f) {
        if (t->empty()) continue;  // a trailing separator
        if (f == folder.end() || *f != *t) return false;
    }
    return true;
}

std::size_t depthOf(const fs::path& p) { return static_cast<std::size_t>(std::distance(p.begin(), p.end())); }

}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (trimmed(pattern).empty()) return true;
    while (true) {
        const std::size_t semi = pattern.find(';');
        const std::string_view one = trimmed(pattern.substr(0, semi));
        if (one == "*.*" || (!one.empty() && globMatches(name, one))) return true;
        if (semi == std::string_view::npos) return false;
        pattern.remove_prefix(semi + 1);
    }
}

ImportLogic::ImportLogic(ImportValues values, ImportHost& host, audio::SoundLibrary& sound, Messages& messages)
    : v_(std::move(values)), host_(host), sound_(sound), messages_(messages) {
    view_.patterns = {std::string(kPatternWav), std::string(kPatternAll)};
    view_.pattern = std::string(kPatternWav);
    view_.volume = std::clamp(v_.previewVolume, kVolumeMin, kVolumeMax);
    view_.slotLabel = std::string(slotLabel(v_.slotCode));
    if (const auto dest = destinationPath(v_.root, v_.car, v_.slotCode))
        view_.destinationName = fs::path(*dest).filename().string();

    drives_ = host_.drives();
    for (const Drive& d : drives_) view_.drives.push_back(d.label);
    // The folder of the file picked last in this run while it is still
    // there, else the program folder.
    if (v_.lastDir.empty() || !showFolder(v_.lastDir)) showFolder(v_.root);
}

ImportLogic::~ImportLogic() { stopPreview(); }

// Folders are shown and handed to the host with '/' on every system, as Qt
// does; Windows takes it in every file call.
bool ImportLogic::showFolder(const std::string& folder) {
    const fs::path p = folderPath(folder);
    const auto listing = host_.list(p.generic_string());
    if (!listing) return false;

    view_.folder = p.generic_string();
    // The drive: the one whose top holds the folder most closely.
    view_.drive = -1;
    std::size_t best = 0;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        const fs::path top = folderPath(drives_[i].path);
        if (isWithin(p, top) && (view_.drive < 0 || depthOf(top) > best)) {
            view_.drive = static_cast<int>(i);
            best = depthOf(top);
        }
    }
    const fs::path top = view_.drive >= 0 ? folderPath(drives_[static_cast<std::size_t>(view_.drive)].path)
                                          : p.root_path();

    // The open folders from the drive's top down, then the ones inside.
    std::vector<fs::path> chain;
    for (fs::path a = p;; a = a.parent_path()) {
        chain.push_back(a);
        if (a == top || !a.has_relative_path() || a.parent_path() == a) break;
    }
    std::reverse(chain.begin(), chain.end());
    folderPaths_.clear();
    view_.folders.clear();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::string name = i == 0 ? chain[i].generic_string() : chain[i].filename().string();
        view_.folders.push_back({name, static_cast<int>(i), true});
        folderPaths_.push_back(chain[i].generic_string());
    }
    view_.folderCurrent = static_cast<int>(chain.size()) - 1;
    std::vector<std::string> inside = listing->folders;
    sortNames(inside);
    for (const std::string& name : inside) {
        view_.folders.push_back({name, static_cast<int>(chain.size()), false});
        folderPaths_.push_back((p / name).generic_string());
    }

    allFiles_ = listing->files;
    sortNames(allFiles_);
    refreshFiles();
    return true;
}

void ImportLogic::refreshFiles() {
    view_.files.clear();
    view_.file = -1;
    for (const std::string& name : allFiles_)
        if (matchesPattern(name, view_.pattern)) view_.files.push_back(name);
}

void ImportLogic::chooseDrive(int index) {
    if (view_.closed || index < 0 || index >= static_cast<int>(drives_.size())) return;
    // A drive that cannot be read (no medium, no permission) leaves the
    // lists where they were, and the drive list shows their drive again.
    const int before = view_.drive;
    if (!showFolder(drives_[static_cast<std::size_t>(index)].path)) view_.drive = before;
}

void ImportLogic::openFolder(int index) {
    if (view_.closed || index < 0 || index >= static_cast<int>(folderPaths_.size())) return;
    const std::string target = folderPaths_[static_cast<std::size_t>(index)];
    // A folder that went away since it was listed: the list is read again.
    if (!showFolder(target)) showFolder(view_.folder);
}

void ImportLogic::setPattern(const std::string& pattern) {
    if (view_.closed) return;
    view_.pattern = pattern;
    refreshFiles();
}

void ImportLogic::clickFile(int index) {
    if (view_.closed || index < 0 || index >= static_cast<int>(view_.files.size())) return;
    view_.file = index;
    std::string dir = view_.folder;
    if (dir.empty() || dir.back() != '/') dir += '/';
    v_.lastDir = dir;
    // The path box reports a change only when its text changes.
    std::string path = dir + view_.files[static_cast<std::size_t>(index)];
    if (path == view_.path) return;
    view_.path = std::move(path);
    pathChanged();
}

void ImportLogic::typePath(const std::string& text) {
    if (view_.closed || text == view_.path) return;
    view_.path = text;
    pathChanged();
}

void ImportLogic::pathChanged() {
    if (!view_.preview) return;
    stopPreview();
    startPreview(true);
}

void ImportLogic::setPreview(bool on) {
    if (view_.closed || on == view_.preview) return;
    view_.preview = on;
    stopPreview();
    if (on) startPreview(false);
}

void ImportLogic::startPreview(bool once) {
    // Only a regular file is read: a FIFO or a device would never end, and
    // a folder typed into the path box is no file to complain about.
    if (!host_.isRegularFile(view_.path)) return;
    preview_ = host_.loadPreview(view_.path);
    if (preview_ == 0) return;
    if (once) {
        sound_.dsPlayEx(preview_, view_.volume, 0, 0);
    } else {
        sound_.dsSetVolume(preview_, view_.volume);
        sound_.dsPlay(preview_);
    }
}

void ImportLogic::stopPreview() {
    if (preview_ == 0) return;
    sound_.dsSetVolume(preview_, kSilent);
    sound_.dsFree(preview_);
}

void ImportLogic::setVolume(int32_t volume) {
    if (view_.closed) return;
    view_.volume = std::clamp(volume, kVolumeMin, kVolumeMax);
    sound_.dsSetVolume(preview_, view_.volume);
}

void ImportLogic::ok() {
    if (view_.closed) return;
    if (v_.car == 0)
        messages_.inform(std::string(kNoCarSelect));
    else
        import();
    outcome_.modified = true;
    close();
}

void ImportLogic::cancel() { close(); }

void ImportLogic::import() {
    const int slot = soundset::slotIndexByCode(v_.slotCode);
    const auto destination = destinationPath(v_.root, v_.car, v_.slotCode);
    if (slot >= 0 && destination) {
        const std::string& source = view_.path;
        // An empty path box copies nothing and loads the slot's own file
        // again; a file that already is the slot's file is not copied onto
        // itself.
        std::string reason;
        if (!source.empty() && !host_.sameFile(source, *destination) &&
            !host_.copyIntoSlot(source, *destination, reason)) {
            // The slot keeps its file and its buffer.
            messages_.warning("The recording was not imported.\n\nFrom: " + source + "\nTo: " + *destination +
                              "\n\n" + reason + ".");
        } else {
            const audio::SoundBuffer loaded = host_.reloadSlot(slot, *destination);
            outcome_.indicator = indicatorAfterImport(v_.slotCode, source, loaded);
        }
    }
    host_.refreshMutePanel();
}

void ImportLogic::close() {
    if (view_.closed) return;
    view_.closed = true;
    stopPreview();
    if (v_.previewVolume != view_.volume) {
        v_.previewVolume = view_.volume;
        host_.settingsChanged();
    }
}

}  // namespace ronka::ui::importer
