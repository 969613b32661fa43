#pragma once
// The import window "Auto Copy & Rename": the user browses drives, folders
// and files, may listen to the chosen file, and on OK it is copied into the
// car's folder under the slot's fixed name and loaded into the slot at once.
//
// In:  the window's events (drive, folder, file, pattern, path box, preview
//      check box, volume slider, OK, Cancel, close box).
// Out: ImportView, what the window shows; ImportOutcome, what the editor
//      does after the window has closed.
// The file system and the program's buffers are reached through ImportHost,
// the preview through the sound library, boxes through Messages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_library.h"
#include "core/messages.h"
#include "ui/editor/display_rules.h"

namespace ronka::ui::importer {

// The preview volume slider, in hundredths of a decibel.
inline constexpr int32_t kVolumeMin = -4000;
inline constexpr int32_t kVolumeMax = 0;
inline constexpr int32_t kVolumeSmallStep = 1;
inline constexpr int32_t kVolumeLargeStep = 1000;
// The volume a preview is silenced with before it is freed.
inline constexpr int32_t kSilent = -10000;

// True when a file name matches the pattern of the pattern box: one or more
// patterns separated by ";", each with "*" (any run of characters) and "?"
// (one character), letters compared without regard to case. "*.*" and "*"
// match every name, also one without a dot; an empty pattern matches all.
bool matchesPattern(std::string_view name, std::string_view pattern);

// A place to browse from: a mounted volume or the home folder.
struct Drive {
    std::string path;   // its top folder
    std::string label;  // as the drive list shows it
};

// What a folder holds: the names of its folders and of its other entries.
struct FolderListing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// What the window needs from the file system and the program.
class ImportHost {
public:
    virtual ~ImportHost() = default;

    // The mounted volumes and the home folder.
    virtual std::vector<Drive> drives() = 0;
    // What a folder holds; nothing when it does not exist or cannot be read.
    virtual std::optional<FolderListing> list(const std::string& folder) = 0;
    // Only a regular file (or a link to one) is previewed or imported.
    virtual bool isRegularFile(const std::string& path) = 0;
    // True when both paths name the same file (one path, a link, a ".."
    // detour); false when either does not exist.
    virtual bool sameFile(const std::string& a, const std::string& b) = 0;
    // Puts a copy of `source` in place of the slot file `destination`, whole
    // or not at all, never creating a folder. False with the reason when the
    // destination was left as it was.
    virtual bool copyIntoSlot(const std::string& source, const std::string& destination, std::string& reason) = 0;
    // Frees the slot's buffer (index into the slot table) and loads `path`
    // into it; the new handle, 0 when nothing could be loaded.
    virtual audio::SoundBuffer reloadSlot(int slotIndex, const std::string& path) = 0;
    // A new buffer from a file, for the preview; 0 when it cannot be loaded.
    virtual audio::SoundBuffer loadPreview(const std::string& path) = 0;
    // The main window's mute panel shows the layers that have a loaded slot.
    virtual void refreshMutePanel() = 0;
    // The preview volume kept in the settings has changed.
    virtual void settingsChanged() = 0;
};

// The program values the window reads and changes.
struct ImportValues {
    std::string root;        // the user folder: User Files, and where browsing starts
    int car = 0;             // selected_car, 0 none
    int slotCode = 0;        // slot_code
    std::string& lastDir;    // import_last_dir: the folder of the file picked last in this run
    int32_t& previewVolume;  // import_preview_vol, kept in the settings
};

// One line of the folder list: the folders from the drive's top down to
// the current one ("open"), then the folders inside it.
struct FolderItem {
    std::string name;
    int depth = 0;
    bool open = false;
    bool operator==(const FolderItem&) const = default;
};

// Everything the window shows.
struct ImportView {
    std::string slotLabel;        // Copy_Rename_wav_name
    std::string destinationName;  // the file the import writes ("XRT_off_low.wav"); empty without one
    std::vector<std::string> drives;
    int drive = -1;               // the drive of the current folder, -1 none
    std::string folder;           // the current folder
    std::vector<FolderItem> folders;
    int folderCurrent = -1;       // the current folder's line
    std::vector<std::string> patterns;
    std::string pattern;          // the pattern box's text
    std::vector<std::string> files;
    int file = -1;                // the file clicked last in this folder, -1 none
    std::string path;             // txtFilePath
    bool preview = false;         // Check1
    int32_t volume = 0;           // Slider1
    bool closed = false;
};

// What the editor does once the window is closed.
struct ImportOutcome {
    bool modified = false;                       // modified_flag := 1
    std::optional<editor::Indicator> indicator;  // colour it with its slot colour
};

class ImportLogic {
public:
    // Opens the window: patterns "*.wav" and "*.*" with "*.wav" chosen, the
    // folder of the file picked last when it still exists (else the program
    // folder), the slider at the kept preview volume, the slot's name.
    ImportLogic(ImportValues values, ImportHost& host, audio::SoundLibrary& sound, Messages& messages);
    ~ImportLogic();
    ImportLogic(const ImportLogic&) = delete;
    ImportLogic& operator=(const ImportLogic&) = delete;

    // A drive chosen in the drive list: its top folder, or back to the drive
    // of the current folder when it cannot be read.
    void chooseDrive(int index);
    // A line of the folder list opened (double click or Enter).
    void openFolder(int index);
    // The pattern box's text typed or chosen.
    void setPattern(const std::string& pattern);
    // A file of the file list clicked: import_last_dir and the path box.
    void clickFile(int index);
    // The path box typed into.
    void typePath(const std::string& text);
    // The preview check box.
    void setPreview(bool on);
    // The slider moved (by the pointer, the keys or the wheel).
    void setVolume(int32_t volume);

    // OK: the import, then the window closes.
    void ok();
    // Cancel, Escape or the close box: the window closes.
    void cancel();

    const ImportView& view() const { return view_; }
    const ImportOutcome& outcome() const { return outcome_; }
    audio::SoundBuffer previewBuffer() const { return preview_; }

private:
    bool showFolder(const std::string& folder);
    void refreshFiles();
    void pathChanged();
    void startPreview(bool once);
    void stopPreview();
    void import();
    void close();

    ImportValues v_;
    ImportHost& host_;
    audio::SoundLibrary& sound_;
    Messages& messages_;
    std::vector<Drive> drives_;
    std::vector<std::string> folderPaths_;  // the folder of each line of the folder list
    std::vector<std::string> allFiles_;  // the current folder's files before the pattern
    audio::SoundBuffer preview_ = 0;
    ImportView view_;
    ImportOutcome outcome_;
};

}  // namespace ronka::ui::importer
