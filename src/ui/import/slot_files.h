#pragma once
// The slot files on the real file system: what the import window browses,
// how a chosen file gets into a slot, and how the WAV buttons remove one.
// Paths are the system's own bytes (as std::filesystem takes them).

#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "ui/import/import_logic.h"

namespace ronka::ui::importer {

// The places to browse from: the home folder, then the mounted volumes a
// user keeps files on (the system's own memory and package file systems
// left out).
std::vector<Drive> systemDrives();

// The folders and files of a folder, hidden ones left out; nothing when it
// does not exist or cannot be read.
std::optional<FolderListing> listFolder(const std::string& folder);

// A regular file, or a link to one. Asks the file system without opening
// anything, so a FIFO or a device never blocks.
bool isRegularFile(const std::string& path);

// Both paths name the same existing file (the same path, a link, a ".."
// detour).
bool sameFile(const std::string& a, const std::string& b);

// Puts a copy of the regular file `source` in place of the slot file
// `destination`: written beside it under a temporary name and renamed over
// it, so a failed copy (a full disk, a file-size limit) leaves the old file
// and no temporary file, and a link at the destination is replaced, not
// written through. The car's folder must exist; it is never created. False
// with the reason when nothing changed.
bool copyIntoSlot(const std::string& source, const std::string& destination, std::string& reason);

// The import window's host for the file system; what it needs of the
// program (the slots, the preview, the settings) is left to the program.
class FileSystemHost : public ImportHost {
public:
    std::vector<Drive> drives() override { return systemDrives(); }
    std::optional<FolderListing> list(const std::string& folder) override { return listFolder(folder); }
    bool isRegularFile(const std::string& path) override { return importer::isRegularFile(path); }
    bool sameFile(const std::string& a, const std::string& b) override { return importer::sameFile(a, b); }
    bool copyIntoSlot(const std::string& source, const std::string& destination, std::string& reason) override {
        return importer::copyIntoSlot(source, destination, reason);
    }
};

// What became of a slot file the user removed.
enum class Removal {
    NoFile,   // there was none
    Trashed,  // it is in the desktop's trash
    Deleted,  // there was no trash; the user agreed to delete it for good
    Kept,     // there was no trash; the user kept it
    Failed,   // it could not be deleted (said in a warning)
};

// Moves the file to the desktop's trash. Where it cannot go there, the user
// is asked before it is deleted for good.
Removal removeToTrash(const std::string& path, Messages& messages);

}  // namespace ronka::ui::importer
