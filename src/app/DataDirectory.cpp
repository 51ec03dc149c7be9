#include "app/DataDirectory.hpp"

#include <system_error>

namespace
{
const char* const kWorkingDirectoryAssets = "assets/";
} // namespace

std::string findDataDirectory(const std::filesystem::path& workingDirectory,
                              const std::filesystem::path& executable,
                              const std::filesystem::path& installedFromExecutable)
{
    std::error_code error;
    if (std::filesystem::is_directory(workingDirectory / "assets", error))
        return kWorkingDirectoryAssets;
    if (!executable.empty())
    {
        const std::filesystem::path installed =
            (executable.parent_path() / installedFromExecutable).lexically_normal();
        if (std::filesystem::is_directory(installed, error))
        {
            std::string directory = installed.string();
            if (directory.back() != '/')
                directory += '/';
            return directory;
        }
        // The build tree links the source's assets beside the game it builds.
        const std::filesystem::path beside = executable.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, error))
            return beside.string() + '/';
    }
    return kWorkingDirectoryAssets;
}

std::filesystem::path runningExecutable(const char* argv0)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return resolved;
    // Without /proc, a name with a slash was started by its path; a bare name was found on PATH
    // and tells nothing about where it lies.
    if (argv0 != nullptr && std::string(argv0).find('/') != std::string::npos)
    {
        resolved = std::filesystem::canonical(argv0, error);
        if (!error)
            return resolved;
    }
    return {};
}
