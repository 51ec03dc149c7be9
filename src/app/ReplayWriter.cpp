#include "app/ReplayWriter.hpp"

#include "app/ReplayFormat.hpp"
#include "common/Printable.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
/// Permissions of a new recording, before the umask: what fopen gives a new file.
constexpr mode_t kNewFileMode = 0666;
} // namespace

ReplayWriter::ReplayWriter(std::string path, const std::optional<std::string>& header)
    : filePath(std::move(path))
{
    // Exclusive creation tells a file of ours from one that was there (a device, a file the
    // user keeps), which must never be removed.
    int descriptor =
        ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    created = descriptor >= 0;
    if (descriptor < 0 && errno == EEXIST)
        descriptor =
            ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0)
    {
        fail(errno);
        return;
    }
    file = fdopen(descriptor, "w");
    if (file == nullptr)
    {
        const int openError = errno;
        ::close(descriptor);
        fail(openError);
        return;
    }
    if (header)
        writeHeader(*header);
}

bool ReplayWriter::writeHeader(const std::string& header)
{
    if (file == nullptr || headerWritten)
        return false;
    headerWritten = true;
    anyAim = header.size() > kVersionAt && header[kVersionAt] == kAnyAimVersion;
    // The header reaches the file at once, so that even a recorder killed in its first second
    // leaves a file that replays.
    if (std::fputs(header.c_str(), file) < 0 || std::fputc('\n', file) == EOF ||
        std::fflush(file) != 0)
        return fail(errno);
    return true;
}

ReplayWriter::~ReplayWriter()
{
    close();
}

bool ReplayWriter::write(const UpdateInput& update)
{
    if (file == nullptr)
        return false;
    if (!anyAim && headerWritten && !isKeyStepAim(update.aimDelta) && !allowAnyAim())
        return false;
    if (!writeLine(formatUpdateLine(update)))
        return false;
    unflushedSeconds += update.seconds;
    if (unflushedSeconds >= kRecordingFlushSeconds)
    {
        unflushedSeconds = 0.0f;
        if (std::fflush(file) != 0)
            return fail(errno);
    }
    return true;
}

bool ReplayWriter::writeRebuild(const SavedTable& saved)
{
    if (file == nullptr)
        return false;
    return writeLine(formatRebuildLine(saved));
}

bool ReplayWriter::writeLine(const std::string& line)
{
    // A line before the header would make a file that no game reads.
    if (!headerWritten)
        return fail("a line came before the recording's first line");
    if (std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) == EOF)
        return fail(errno);
    return true;
}

bool ReplayWriter::allowAnyAim()
{
    // Everything before goes out first, so that the one byte lands in the header on the disk.
    if (std::fflush(file) != 0)
        return fail(errno);
    const ssize_t written = ::pwrite(fileno(file), &kAnyAimVersion, 1, kVersionAt);
    if (written < 0 && errno == ESPIPE)
        return fail("an aim finer than the keys' step needs a file whose first line can be "
                    "written again, not a pipe");
    if (written != 1)
        return fail(errno);
    anyAim = true;
    return true;
}

bool ReplayWriter::close()
{
    if (file == nullptr)
        return problem.empty();
    if (!headerWritten)
    {
        closeAndRemoveIfEmpty();
        return true;
    }
    if (std::fflush(file) != 0)
        return fail(errno);
    const int closed = std::fclose(file);
    file = nullptr;
    return closed == 0 || fail(errno);
}

bool ReplayWriter::fail(int errorNumber)
{
    return fail(std::string(std::strerror(errorNumber)));
}

bool ReplayWriter::fail(const std::string& reason)
{
    problem = "velmora: cannot write the recording " + printable(filePath) + ": " + reason;
    closeAndRemoveIfEmpty();
    return false;
}

void ReplayWriter::closeAndRemoveIfEmpty()
{
    if (file != nullptr)
    {
        std::fclose(file);
        file = nullptr;
    }
    struct stat status = {};
    if (created && ::stat(filePath.c_str(), &status) == 0 && status.st_size == 0)
        ::unlink(filePath.c_str());
}
