/*
 * Ties a uniquely named folder to an object's lifetime: the constructor makes it and the
 * destructor deletes whatever `path` then names.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

/// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-e2e-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so `pattern` holds the real name only after this
        // succeeds.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~ScratchDirectory()
    {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy's destructor would remove the folder while the other object still uses it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::filesystem::path path;
};
