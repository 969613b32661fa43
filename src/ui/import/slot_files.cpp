/*
 * Does the import window's file-system work. It lists the home folder and the user's mounted
 * volumes, reads folders, checks and compares files, copies a file into a slot, and moves a
 * removed slot file to the trash. The filesystem calls use error_code overloads, so failures come
 * back as nullopt, false or a Removal value. Removal asks the user through Messages before
 * deleting a file for good, and warns when that fails.
 */
#include "ui/import/slot_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/atomic_file.h"

namespace ronka::ui::importer {

namespace {

namespace fs = std::filesystem;

// Converts between paths and QString through QFile's name codec, so a path keeps the system's own
// bytes.
QString q(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string s(const QString& path) { return QFile::encodeName(path).toStdString(); }

// File systems that hold no user files: memory, packages, containers.
bool isSystemVolume(const QStorageInfo& v) {
    const QByteArray type = v.fileSystemType();
    if (type == "tmpfs" || type == "devtmpfs" || type == "squashfs" || type == "overlay" || type == "ramfs")
        return true;
    const QString root = v.rootPath();
    // A mount counts as a system volume when its root is one of these folders or lies below one.
    // "/proc" and "/proc/x" match, but "/procx" does not.
    for (const char* top : {"/proc", "/sys", "/dev", "/boot", "/snap"})
        if (root == QLatin1String(top) || root.startsWith(QLatin1String(top) + QLatin1Char('/'))) return true;
    // /run holds the system's state, and the volumes a desktop mounts under
    // /run/media.
    return root.startsWith(QLatin1String("/run/")) && !root.startsWith(QLatin1String("/run/media/"));
}

// The name is "System" for the root file system, then the volume's own label, then the last folder
// of its mount point (for example "data" for "/mnt/data"), and finally the whole mount path.
QString driveName(const QStorageInfo& v) {
    if (v.isRoot()) return QStringLiteral("System");
    if (!v.name().isEmpty()) return v.name();
    const QString last = QFileInfo(v.rootPath()).fileName();
    return last.isEmpty() ? v.rootPath() : last;
}

}  // namespace

std::vector<Drive> systemDrives() {
    std::vector<Drive> drives;
    const QString home = QDir::homePath();
    // Home always comes first, with its label made of "Home" and the native form of the path.
    drives.push_back({s(home), s(QStringLiteral("Home  ") + QDir::toNativeSeparators(home))});
    std::vector<Drive> volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || isSystemVolume(v)) continue;
        volumes.push_back({s(v.rootPath()), s(driveName(v) + QStringLiteral("  ") +
                                              QDir::toNativeSeparators(v.rootPath()))});
    }
    // Only the volumes are sorted, by mount path, so home stays at the top.
    std::sort(volumes.begin(), volumes.end(), [](const Drive& a, const Drive& b) { return a.path < b.path; });
    drives.insert(drives.end(), volumes.begin(), volumes.end());
    return drives;
}

std::optional<FolderListing> listFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty()) return std::nullopt;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    FolderListing listing;
    // An error partway through the listing discards everything listed so far and gives nothing.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        std::string name = it->path().filename().string();
        // Names starting with a dot are skipped. Entries that are neither a folder nor a regular
        // file, such as sockets or broken links, are dropped. A link to a folder counts as a
        // folder, because is_directory follows links.
        if (name.empty() || name.front() == '.') continue;
        if (it->is_directory(ec))
            listing.folders.push_back(std::move(name));
        else if (it->is_regular_file(ec))
            listing.files.push_back(std::move(name));
    }
    return listing;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // If either path does not exist, equivalent reports an error, and the result is false.
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

bool copyIntoSlot(const std::string& source, const std::string& destination, std::string& reason) {
    std::error_code ec;
    const fs::path folder = fs::path(destination).parent_path();
    // If the car's folder is missing, this fails with a reason and does not create the folder.
    if (!fs::is_directory(folder, ec)) {
        reason = "the folder " + folder.string() + " does not exist";
        return false;
    }
    return copyFileAtomically(source, destination, &reason);
}

Removal removeToTrash(const std::string& path, Messages& messages) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link is removed rather than reported
    // as NoFile.
    if (!fs::exists(fs::symlink_status(path, ec))) return Removal::NoFile;

    // The home trash is made where it is missing, as the desktop would make
    // it: without it Qt looks no further.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (QFile::moveToTrash(q(path), &inTrash)) {
        // An absolute path means the file went into a real trash folder.
        if (QFileInfo(inTrash).isAbsolute()) return Removal::Trashed;
        // Some Qt versions, finding no trash folder at all, move the file
        // into "files" under the current folder and call that success. Put
        // it back where it was, with the note they wrote beside it.
        const QString files = QFileInfo(inTrash).absoluteFilePath();
        if (!QFile::rename(files, q(path))) {
            messages.warning("The recording could not be moved to the trash. It is now here:\n\n" + s(files));
            return Removal::Failed;
        }
        // The note sits in "info" beside "files", named after the file with ".trashinfo" added.
        // For example, files/x.wav has the note info/x.wav.trashinfo.
        const QFileInfo note(QFileInfo(files).dir().filePath(QStringLiteral("../info/") +
                                                             QFileInfo(files).fileName() +
                                                             QStringLiteral(".trashinfo")));
        QFile::remove(note.absoluteFilePath());
        // rmdir removes only empty folders, so these folders go only if the stray move left
        // nothing else in them.
        QDir().rmdir(note.absolutePath());
        QDir().rmdir(QFileInfo(files).absolutePath());
    }

    // This is reached when the move to the trash failed, or after a stray move has been undone.
    if (!messages.askYesNo("Ronkavox",
                           "This recording cannot be moved to the trash:\n\n" + path + "\n\nDelete it for good?"))
        return Removal::Kept;
    // remove is false with no error code when nothing was there to delete, so the warning can come
    // with an empty reason.
    if (fs::remove(path, ec)) return Removal::Deleted;
    messages.warning("The recording could not be deleted:\n\n" + path + "\n\n" + ec.message() + ".");
    return Removal::Failed;
}

}  // namespace ronka::ui::importer
