#include "app/ReplayWriter.hpp"

#include "app/ReplayFile.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

ReplayWriter::ReplayWriter(std::string path, const std::string& header) : filePath(std::move(path))
{
    file = std::fopen(filePath.c_str(), "w");
    if (file == nullptr)
    {
        problem = "velmora: cannot write the recording " + filePath + ": " + std::strerror(errno);
        return;
    }
    // The header reaches the file at once, so that even a recorder killed in its first second
    // leaves a file that replays.
    if (std::fputs(header.c_str(), file) < 0 || std::fputc('\n', file) == EOF ||
        std::fflush(file) != 0)
        fail();
}

ReplayWriter::~ReplayWriter()
{
    close();
}

bool ReplayWriter::write(const UpdateInput& update)
{
    if (file == nullptr)
        return false;
    const std::string line = formatReplayLine(update);
    if (std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) == EOF)
        return fail();
    unflushedSeconds += update.seconds;
    if (unflushedSeconds >= kRecordingFlushSeconds)
    {
        unflushedSeconds = 0.0f;
        if (std::fflush(file) != 0)
            return fail();
    }
    return true;
}

bool ReplayWriter::close()
{
    if (file == nullptr)
        return problem.empty();
    const int closed = std::fclose(file);
    file = nullptr;
    if (closed == 0)
        return true;
    problem = "velmora: cannot write the recording " + filePath + ": " + std::strerror(errno);
    return false;
}

bool ReplayWriter::fail()
{
    problem = "velmora: cannot write the recording " + filePath + ": " + std::strerror(errno);
    std::fclose(file);
    file = nullptr;
    return false;
}
