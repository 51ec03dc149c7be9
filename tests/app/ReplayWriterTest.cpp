/*
 * Writes recordings into a temporary directory and checks what is on the disk, either as raw text
 * or read back with readReplay. The tests follow a writer through opening, a header given at once
 * or later, buffered lines of play, a header changed in place, closing and failure. Failures are
 * real ones, brought about with missing folders, file modes, /dev/full, a pipe and a process-wide
 * limit on file size. A writer that fails is expected to stop being open and to hold an error
 * text, and one that got nothing into its file removes that file only if it created it.
 */
#include "app/ReplayWriter.hpp"

#include "app/ReplayFile.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Both aims, 0 and -0.025, are steps the keys make, so these updates leave the header's version
// alone. The aim varies with Space, so a field lost or swapped in the file shows up.
UpdateInput updateOf(float seconds, bool spaceHeld)
{
    UpdateInput update;
    update.seconds = seconds;
    update.spaceHeld = spaceHeld;
    update.aimDelta = spaceHeld ? 0.0f : -0.025f;
    return update;
}

/// Complete update lines in the file as it stands on disk.
std::size_t linesOnDisk(const std::string& path)
{
    const std::string text = readWholeFile(path);
    const auto newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // The header's newline is not an update: a header and three updates make four newlines and
    // give 3. An empty file is handled apart, since 0 - 1 would wrap around to a huge unsigned
    // number.
    return newlines == 0 ? 0 : newlines - 1;
}
} // namespace

TEST(ReplayWriter, RefusesAPathItCannotWriteNamingItAndTheReason)
{
    TemporaryDirectory directory;
    struct Unwritable
    {
        std::string path;
        const char* reason;
    };
    // The empty name gives the directory itself, which exists but cannot be opened for writing.
    std::vector<Unwritable> unwritable = {
        {directory.path("no/such/folder/play.replay"), "No such file or directory"},
        {directory.path(""), "Is a directory"},
    };
    if (geteuid() == 0)
    {
        // Permissions do not stop the superuser; the kernel's own folders still do.
        unwritable.push_back({"/sys/velmora.replay", ""});
    }
    else
    {
        const std::string locked = directory.path("locked");
        // Mode 0555 lets the folder be entered and listed but no file be created in it.
        mkdir(locked.c_str(), 0555);
        unwritable.push_back({locked + "/play.replay", "Permission denied"});
    }
    for (const Unwritable& file : unwritable)
    {
        SCOPED_TRACE(file.path);
        const ReplayWriter writer(file.path);
        EXPECT_FALSE(writer.isOpen());
        EXPECT_NE(writer.error().find("cannot write the recording " + file.path + ": "),
                  std::string::npos)
            << writer.error();
        EXPECT_NE(writer.error().find(file.reason), std::string::npos) << writer.error();
        // The whole error has to fit on one line.
        EXPECT_EQ(writer.error().find('\n'), std::string::npos);
    }
}

TEST(ReplayWriter, KeepsAtMostAboutASecondOfPlayOffTheDiskAndWritesTheRestOnClosing)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("play.replay");
    ReplayWriter writer(path);
    ASSERT_TRUE(writer.isOpen()) << writer.error();
    // The header is there at once: a recorder killed straight away still leaves a replay.
    EXPECT_EQ(readWholeFile(path), "velmora-replay 1\n");

    // Main's updates: a little over 1/60 s, with a stall now and then.
    std::vector<UpdateInput> written;
    for (int i = 0; i < 600; ++i)
    {
        // Updates 96, 193, 290, 387, 484 and 581 are the stalls. They carry much more time than
        // the rest, so a writer that only counted lines would keep too many seconds in memory.
        const float seconds = i % 97 == 96 ? 0.75f : 0.0171f;
        written.push_back(updateOf(seconds, i % 3 == 0));
        ASSERT_TRUE(writer.write(written.back()));

        float unwritten = 0.0f;
        // The number of lines on disk is also the index of the first update not there yet, so this
        // adds up the play that would be lost if the process died now.
        for (std::size_t k = linesOnDisk(path); k < written.size(); ++k)
            unwritten += written[k].seconds;
        ASSERT_LT(unwritten, kRecordingFlushSeconds) << "after update " << i;
        // At 0.0171 s each, 58 updates make 0.99 s, so fewer than 60 waiting is again about a
        // second.
        ASSERT_LT(written.size() - linesOnDisk(path), 60u) << "after update " << i;
    }

    EXPECT_TRUE(writer.close());
    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_TRUE(reading.warning.empty()) << reading.warning;
    ASSERT_EQ(reading.updates.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        // Exact equality is meant: the text in the file must give back the same float, or a replay
        // would drift from the game recorded.
        EXPECT_EQ(reading.updates[i].seconds, written[i].seconds);
        EXPECT_EQ(reading.updates[i].spaceHeld, written[i].spaceHeld);
        EXPECT_EQ(reading.updates[i].aimDelta, written[i].aimDelta);
    }
}

TEST(ReplayWriter, WritesEverythingWhenItGoesAway)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("short.replay");
    {
        // close() is not called here, so the end of this scope has to write the lines.
        ReplayWriter writer(path);
        for (int i = 0; i < 5; ++i)
            writer.write(updateOf(0.0171f, true));
        // Five updates are only 0.0855 s of play, too little to be flushed yet. This proves that
        // the lines found afterwards were written by the destructor.
        EXPECT_EQ(linesOnDisk(path), 0u);
    }
    EXPECT_EQ(readReplay(path).updates.size(), 5u);
}

namespace
{
/// Limits the size of the files this process writes while it lives, as `ulimit -f` does, with
/// SIGXFSZ ignored so that a write past the limit fails with EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Both old settings are saved before anything changes, so that the destructor can put them
        // back.
        getrlimit(RLIMIT_FSIZE, &previous);
        previousAction = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
        // process raise the soft one again.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousAction);
    }
    // The limit belongs to the whole process, and a copy going away would lift it while the
    // original still lives.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous = {};
    void (*previousAction)(int) = SIG_DFL;
};

bool exists(const std::string& path)
{
    struct stat status = {};
    // lstat does not follow links, so a link left behind counts as existing even if its target is
    // gone.
    return lstat(path.c_str(), &status) == 0;
}
} // namespace

TEST(ReplayWriter, RemovesAFileItCreatedAndCouldWriteNothingIntoButNoOtherFile)
{
    TemporaryDirectory directory;
    const std::string created = directory.path("new.replay");
    const std::string kept = directory.write("kept.replay", "a file of the user's\n");
    {
        // With a limit of 0 a file can still be opened or created, but its first byte fails. The
        // header is written on construction, so the writer has failed before the first check.
        const FileSizeLimit nothing(0);
        for (const std::string& path : {created, kept})
        {
            SCOPED_TRACE(path);
            const ReplayWriter writer(path);
            EXPECT_FALSE(writer.isOpen());
            EXPECT_EQ(writer.error(),
                      "velmora: cannot write the recording " + path + ": File too large");
        }
    }
    EXPECT_FALSE(exists(created));
    // The file that was there is emptied by opening it, as any recording into it would, but it
    // stays.
    EXPECT_TRUE(exists(kept));

    // A device that is always full was not created by the writer either.
    const ReplayWriter full("/dev/full");
    EXPECT_FALSE(full.isOpen());
    EXPECT_EQ(full.error(),
              "velmora: cannot write the recording /dev/full: No space left on device");
    EXPECT_TRUE(exists("/dev/full"));
}

TEST(ReplayWriter, ARecordingCutShortByAFullDiskSaysSoOnEveryCloseAndKeepsWhatWasWritten)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("cut.replay");
    bool failed = false;
    {
        // The header line takes 17 bytes, which leaves 83 for updates.
        const FileSizeLimit small(100);
        ReplayWriter writer(path);
        ASSERT_TRUE(writer.isOpen()) << writer.error();
        // Lines wait in memory, so the failure shows only when they are flushed. 120 updates are
        // about 2 s of play, enough for a flush to happen within the loop.
        for (int i = 0; i < 120 && !failed; ++i)
            failed = !writer.write(updateOf(0.0171f, i % 2 == 0));
        EXPECT_TRUE(failed);
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(writer.error(),
                  "velmora: cannot write the recording " + path + ": File too large");
        // The failure is remembered: a second close must not report success just because nothing
        // is left to write.
        EXPECT_FALSE(writer.close());
        EXPECT_FALSE(writer.close());
    }
    // What reached the file before the disk filled up replays.
    const std::string text = readWholeFile(path);
    // The file is filled to the last byte allowed, so its last line may be cut in the middle; the
    // reader has to accept the whole lines before it.
    EXPECT_EQ(text.size(), 100u);
    const ReplayReading reading = parseReplay(text, "cut.replay");
    EXPECT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_GE(reading.updates.size(), 3u);
}

TEST(ReplayWriter, AWriterWithoutAHeaderOpensAtOnceAndWritesTheHeaderFirstWhenItComes)
{
    TemporaryDirectory directory;

    // A path that cannot be written is known before the header is.
    const ReplayWriter nowhere(directory.path("no/such/folder/net.replay"), std::nullopt);
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_NE(nowhere.error().find("No such file or directory"), std::string::npos);

    const std::string path = directory.path("net.replay");
    // Without the second argument the writer puts down a header by itself; nullopt leaves the file
    // open and empty until writeHeader().
    ReplayWriter writer(path, std::nullopt);
    ASSERT_TRUE(writer.isOpen()) << writer.error();
    EXPECT_FALSE(writer.hasHeader());
    EXPECT_EQ(readWholeFile(path), "");
    // Each name follows its length, so "Ann B", five characters, can contain a space.
    const std::string header = "velmora-replay 2 network rules race names 3 Sam 5 Ann B";
    ASSERT_TRUE(writer.writeHeader(header));
    EXPECT_TRUE(writer.hasHeader());
    EXPECT_EQ(readWholeFile(path), header + "\n") << "the header reaches the file at once";
    // The refusal does not end the recording: the writes after it still succeed.
    EXPECT_FALSE(writer.writeHeader(header)) << "a recording has one header";
    ASSERT_TRUE(writer.write(updateOf(0.0171f, true)));
    // Written between the two updates, so it must be read back as coming after one update.
    ASSERT_TRUE(writer.writeRebuild(SavedTable{"table 1", "match 1"}));
    ASSERT_TRUE(writer.write(updateOf(0.0171f, false)));
    EXPECT_TRUE(writer.close());

    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    ASSERT_EQ(reading.updates.size(), 2u);
    ASSERT_EQ(reading.rebuilds.size(), 1u);
    EXPECT_EQ(reading.rebuilds[0].afterUpdates, 1u);
    EXPECT_EQ(reading.rebuilds[0].saved.match, "match 1");
}

TEST(ReplayWriter, TheFirstAimOtherThanTheKeysStepsMakesTheHeaderVersionThreeInPlace)
{
    TemporaryDirectory directory;
    UpdateInput fine = updateOf(0.0171f, false);
    fine.aimDelta = 0.0025f;
    // The two headers of a case differ in one digit and have the same length, so the new one can
    // overwrite the old without moving the lines after it.
    const struct
    {
        std::string header;
        std::string anyAim;
    } cases[] = {
        {"velmora-replay 1", "velmora-replay 3"},
        {"velmora-replay 1 match bot easy", "velmora-replay 3 match bot easy"},
        {"velmora-replay 2 network rules race names 3 Sam 1 A",
         "velmora-replay 3 network rules race names 3 Sam 1 A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.header);
        const std::string path = directory.path("fine.replay");
        // Each writer empties the file at this path when it opens it, so the cases and both halves
        // of a case can share one name.
        ReplayWriter writer(path, c.header);
        ASSERT_TRUE(writer.write(updateOf(0.0171f, false)));
        writer.close();
        EXPECT_EQ(readWholeFile(path).substr(0, c.header.size() + 1), c.header + "\n")
            << "the keys' steps keep today's header";

        ReplayWriter fineWriter(path, c.header);
        ASSERT_TRUE(fineWriter.write(updateOf(0.0171f, true)));
        // The second update is the first whose aim is not a step of the keys; the header read next
        // must have changed although the writer is still open.
        ASSERT_TRUE(fineWriter.write(fine));
        EXPECT_EQ(readWholeFile(path).substr(0, c.anyAim.size() + 1), c.anyAim + "\n")
            << "the header changes on disk as soon as the fine aim comes";
        ASSERT_TRUE(fineWriter.write(updateOf(0.0171f, false)));
        // A second aim of this kind arrives when the header already says 3, and has to be written
        // like any other line.
        fine.aimDelta = -0.31415927f;
        ASSERT_TRUE(fineWriter.write(fine));
        EXPECT_TRUE(fineWriter.close());
        const ReplayReading reading = readReplay(path);
        ASSERT_TRUE(reading.error.empty()) << reading.error;
        EXPECT_EQ(reading.aims, AimRange::AnyAngle);
        ASSERT_EQ(reading.updates.size(), 4u);
        EXPECT_EQ(reading.updates[1].aimDelta, 0.0025f);
        EXPECT_EQ(reading.updates[2].aimDelta, -0.025f);
        EXPECT_EQ(reading.updates[3].aimDelta, -0.31415927f);
        // `fine` is shared by the cases and by the pipe below, so its first value is put back.
        fine.aimDelta = 0.0025f;
    }

    // A pipe cannot have its first line written again: the recording stops, saying why.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // On Linux this path opens the pipe's writing end by name, which lets the writer take it like
    // a file. The reading end stays open meanwhile, since writing to a pipe without a reader
    // raises SIGPIPE.
    const std::string pipePath = "/proc/self/fd/" + std::to_string(ends[1]);
    ReplayWriter piped(pipePath);
    ASSERT_TRUE(piped.isOpen()) << piped.error();
    EXPECT_FALSE(piped.write(fine));
    EXPECT_NE(piped.error().find("cannot write the recording " + pipePath +
                                 ": an aim finer than the keys' step needs a file"),
              std::string::npos)
        << piped.error();
    close(ends[0]);
    close(ends[1]);
}

TEST(ReplayWriter, AWriterWhoseHeaderNeverCameRemovesTheFileItCreatedAndRefusesLinesOfPlay)
{
    TemporaryDirectory directory;
    const std::string created = directory.path("never.replay");
    const std::string kept = directory.write("kept.replay", "a file of the user's\n");
    for (const std::string& path : {created, kept})
    {
        ReplayWriter writer(path, std::nullopt);
        ASSERT_TRUE(writer.isOpen()) << writer.error();
        // Closing without a header counts as success, yet it still removes the file if this writer
        // created it.
        EXPECT_TRUE(writer.close()) << "nothing was lost: there was nothing to record";
    }
    EXPECT_FALSE(exists(created));
    EXPECT_TRUE(exists(kept));

    // A line of play before the header would make a file no game reads.
    ReplayWriter early(created, std::nullopt);
    // The refused line ends the writer at once, and the file goes without waiting for close().
    EXPECT_FALSE(early.write(updateOf(0.0171f, true)));
    EXPECT_FALSE(early.isOpen());
    EXPECT_EQ(early.error(), "velmora: cannot write the recording " + created +
                                 ": a line came before the recording's first line");
    EXPECT_FALSE(exists(created));
}
