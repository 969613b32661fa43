#include "core/file_platform.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace ronka::platform {

namespace {

std::string reason(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string s = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) s.pop_back();
    return s;
}

// Creates `path` exclusively for writing.
HANDLE createNew(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// 0 or the error of the first failing write.
DWORD writeAll(HANDLE h, const char* p, std::size_t left) {
    while (left > 0) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(h, p, chunk, &written, nullptr)) return GetLastError();
        p += written;
        left -= written;
    }
    return 0;
}

// Flushes and closes the new file.
bool finishNew(HANDLE h, DWORD err, std::string& error) {
    if (err == 0 && !FlushFileBuffers(h)) err = GetLastError();
    if (!CloseHandle(h) && err == 0) err = GetLastError();
    if (err != 0) error = reason(err);
    return err == 0;
}

}  // namespace

// The new file inherits the folder's permissions; replaceFile gives it those
// of the file it replaces.
bool writeNewFile(const std::string& path, std::string_view contents, const std::string&, std::string& error) {
    const HANDLE h = createNew(path);
    if (h == INVALID_HANDLE_VALUE) {
        error = reason(GetLastError());
        return false;
    }
    return finishNew(h, writeAll(h, contents.data(), contents.size()), error);
}

bool copyToNewFile(const std::string& source, const std::string& path, const std::string&, std::string& error) {
    const DWORD attributes = GetFileAttributesA(source.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "it is a folder";
        return false;
    }
    const HANDLE in = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        error = reason(GetLastError());
        return false;
    }
    // A pipe or a device (CON, NUL, COM1) is not a file on a disk.
    if (GetFileType(in) != FILE_TYPE_DISK) {
        error = "it is not a regular file";
        CloseHandle(in);
        return false;
    }
    const HANDLE h = createNew(path);
    if (h == INVALID_HANDLE_VALUE) {
        error = reason(GetLastError());
        CloseHandle(in);
        return false;
    }
    DWORD err = 0;
    std::vector<char> chunk(1u << 16);
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(in, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr)) {
            err = GetLastError();
            break;
        }
        if (n == 0) break;
        err = writeAll(h, chunk.data(), n);
        if (err != 0) break;
    }
    CloseHandle(in);
    return finishNew(h, err, error);
}

bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    // ReplaceFile keeps the replaced file's attributes and permissions;
    // where there is nothing to replace, a plain move.
    if (ReplaceFileA(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = reason(GetLastError());
    return false;
}

bool placeNewFile(const std::string& from, const std::string& to, std::string& error) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails where `to` exists.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    error = reason(GetLastError());
    return false;
}

// Renames are written through (MOVEFILE_WRITE_THROUGH); folders cannot be
// flushed on their own.
void syncFolderOf(const std::string&) {}

// The lock is the lock file held open without sharing: a second open fails
// with a sharing violation until the holder closes it or ends.
LockResult lockFile(const std::string& path, intptr_t& handle, std::string& error) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_SHARING_VIOLATION) return LockResult::Held;
        error = reason(err);
        return LockResult::Failed;
    }
    handle = reinterpret_cast<intptr_t>(h);
    return LockResult::Taken;
}

void unlockFile(intptr_t handle) {
    if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace ronka::platform
