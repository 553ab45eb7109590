// The built player run as a real process: what it writes, prints and does with keys and bad input.
#include "null_sink_server.h"
#include "run_program.h"
#include "small_file_system.h"
#include "spc_fixture.h"
#include "temp_folder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts the built player as a child process and judges it from outside, by exit status, printed
// text, files and timing. RunPlayer goes through QProcess and captures both outputs,
// RunWithUnreadOutput gives the player a full pipe as its output, and StartPlayer with
// StartAndStop run many players side by side. A test typically writes a sound file into its own
// temporary folder, runs the player on it, then checks the text line by line and measures the WAVE
// file through ReadWave, Rms and ToneHz. Results start out as failures, so a player that does not
// start or end shows up in the first assertions of the test.
extern char** environ;

namespace {

using spcfixture::FixtureTag;

// RunPlayer applies this to each of its waits separately (start, write, finish), so one call may
// last longer than ten seconds. RunWithUnreadOutput applies it to the whole run.
constexpr int kTimeoutMs = 10000;

// The defaults describe a run that did not start: a test asserting `finished` or exit code 0 then
// fails without a separate case for it.
struct RunResult {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    std::string out;
    std::string err;
    // Counted from just before the start, so it includes the time the process needs to load. That
    // makes it fit for lower bounds such as "at least 900 ms".
    qint64 elapsedMs = 0;
};

// The test tables fill this by position, as in {"\n.", false, {}}, so the order of the fields
// matters. A new field belongs at the end, with a default.
struct RunSettings {
    QByteArray input;
    // When false, the write end stays open until the player has ended, so the player sees silence
    // on its input and not an end of file.
    bool closeInput = true;
    QString audioEnvironment;  // SPCPLAY_AUDIO, unset when empty
    rlim_t fileSizeLimit = 0;  // the largest file the player may write, 0 for no limit
};

// Writes all the input at once, then waits for the end. A run that overstays is killed and comes
// back with `finished` false and whatever it had printed until then.
RunResult RunPlayer(const QStringList& args, const RunSettings& settings = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first, so that a value set in the shell running the tests cannot choose the output
    // for a case that leaves it unset.
    env.remove(QStringLiteral("SPCPLAY_AUDIO"));
    if (!settings.audioEnvironment.isEmpty()) {
        env.insert(QStringLiteral("SPCPLAY_AUDIO"), settings.audioEnvironment);
    }
    // No test may reach a real sound server: this one does not exist.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/spcplay-test"));
    process.setProcessEnvironment(env);
    if (const rlim_t limit = settings.fileSizeLimit) {
        // The modifier runs in the child between fork and exec, so the limit binds the player and
        // not the test process. `limit` is captured by value, with soft and hard limit equal, so
        // an ordinary process cannot raise it again.
        process.setChildProcessModifier([limit] {
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    }
    process.setProgram(QStringLiteral(SPCPLAY_PROGRAM));
    process.setArguments(args);
    QElapsedTimer clock;
    clock.start();
    process.start();
    RunResult result;
    if (!process.waitForStarted(kTimeoutMs)) {
        return result;
    }
    process.write(settings.input);
    // No event loop runs here, so this wait is what pushes the input into the pipe. With empty
    // input there is nothing to wait for, and the result is ignored for that reason.
    process.waitForBytesWritten(kTimeoutMs);
    if (settings.closeInput) {
        process.closeWriteChannel();
    }
    // While it waits, QProcess also collects what the player prints, so long output cannot fill
    // the pipe and stall the player.
    result.finished = process.waitForFinished(kTimeoutMs);
    result.elapsedMs = clock.elapsed();
    if (!result.finished) {
        // The second wait reaps the killed process. `finished` keeps the result of the first wait,
        // so a timeout is still reported as one.
        process.kill();
        process.waitForFinished(kTimeoutMs);
    }
    // A player killed above for its timeout counts as crashed too, which is why the tests look at
    // `finished` before `crashed`.
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// The player's path and arguments in the form exec takes, holding their own strings.
class PlayerArgv {
public:
    // The program's path comes first, as argv[0]. The pointers are taken after the last insertion,
    // because growing the vector moves the strings, and a short string keeps its characters inside
    // the object, so earlier pointers would dangle.
    explicit PlayerArgv(const std::vector<std::string>& args) : words_{SPCPLAY_PROGRAM} {
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& word : words_) {
            pointers_.push_back(word.data());
        }
        // exec finds the end of the argument list by this null pointer.
        pointers_.push_back(nullptr);
    }
    // A copy would carry pointers into the strings of the object it was copied from, so copying is
    // ruled out.
    PlayerArgv(const PlayerArgv&) = delete;
    PlayerArgv& operator=(const PlayerArgv&) = delete;
    char** data() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// Runs the player with its standard output a pipe that is full and never read, as a reader
// that has stopped leaves it, and its standard error in a file. Keys, when given, are written
// at once, and its standard input stays open.
struct UnreadRun {
    bool finished = false;
    // Stays -1 when the player did not start, was killed for its timeout, or ended by a signal; an
    // exit by itself gives 0 to 255.
    int exitCode = -1;
    std::string err;
    long long elapsedMs = 0;
};

UnreadRun RunWithUnreadOutput(const std::vector<std::string>& args, const std::string& keys,
                              const std::string& errorFile) {
    UnreadRun result;
    int output[2], input[2];
    // Close-on-exec keeps the test's own pipe ends out of the player. The copies made by dup2
    // below lack that flag, so the player holds just its three standard streams.
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0) {
        return result;
    }
    // Non-blocking while the pipe is being filled: the write that finds it full then fails and
    // ends the loop, where a blocking one would hang the test. With Linux's usual 65,536 bytes
    // that takes 16 blocks of 4096.
    fcntl(output[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(output[1], block.data(), block.size()) > 0) {
    }
    // The flag belongs to the open pipe end and not to the descriptor, so the player would share
    // it through dup2. It has to be cleared before the spawn.
    fcntl(output[1], F_SETFL, 0);  // the player gets an ordinary blocking pipe
    // Standard error goes to a file, which needs no reader while the loop below waits. Truncating
    // it keeps messages of an earlier run with the same file out of this result.
    const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
    PlayerArgv argv(args);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, SPCPLAY_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The player has its own copies by now. The test keeps the other two ends: the write end of
    // the input and the read end of the full output.
    close(input[0]);
    close(output[1]);
    close(error);
    if (spawned == 0) {
        if (!keys.empty()) {
            // A few bytes fit into the empty input pipe at once, so this write does not wait for
            // the player to read.
            EXPECT_EQ(write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        }
        int status = 0;
        // Looks for the end every 10 ms without blocking, so the measured time may come out about
        // that much too long, and a hanging player cannot hang the test.
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kTimeoutMs)) {
            if (waitpid(child, &status, WNOHANG) == child) {
                result.finished = true;
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
        if (!result.finished) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }
    // Closed after the player is gone: an earlier close would give it an end of input, a different
    // case from a silent one.
    close(input[1]);
    // Held open for the whole run though nothing reads from it. With no reader left, the player's
    // writes would fail or raise SIGPIPE, where this run needs them to find a full pipe.
    close(output[0]);
    QFile file(QString::fromStdString(errorFile));
    if (file.open(QIODevice::ReadOnly)) {
        result.err = file.readAll().toStdString();
    }
    return result;
}

// Splits at newlines and drops them. "a\n\nb\n" gives "a", "" and "b": an empty line inside
// counts, a final newline adds no line, and a last line without one is kept. Empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Compares whole lines, so "Play length: 1 s" is not satisfied by "Play length: 1.25 s".
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text)) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

bool HasLineStarting(const std::string& text, const std::string& prefix) {
    for (const std::string& l : Lines(text)) {
        // rfind with position 0 can match at the start of the line and nowhere else, so it is a
        // prefix test.
        if (l.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string LastLine(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    return lines.empty() ? std::string() : lines.back();
}

// Reads a little-endian number, highest byte first: bytes 0x44 0xAC give 0xAC, then 0xAC44, which
// is 44100. The caller must make sure that at + bytes lies within the string, and four bytes are
// the most that fit the result.
std::uint32_t Le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// A PCM WAVE file as the player writes it, with its samples per channel scaled to -1..1.
struct Wave {
    // Set last, after the header has been checked and the samples read. On failure `problem` says
    // why, and `samples` stays empty, so Frames() is 0.
    bool valid = false;
    std::string problem;
    int rate = 0, channels = 0, bits = 0;
    // Indexed by channel first, then by frame; each channel gets the same number of samples.
    std::vector<std::vector<double>> samples;
    std::size_t Frames() const { return samples.empty() ? 0 : samples[0].size(); }
};

// Accepts just the plain layout of a 44-byte header followed by the samples up to the end of the
// file. A WAVE file with further chunks would be turned down here, though other programs may play
// it.
Wave ReadWave(const QString& path) {
    Wave w;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        w.problem = "cannot open";
        return w;
    }
    const std::string s = file.readAll().toStdString();
    // The size is tested first, so the comparisons after it and the header fields read below,
    // which end at byte 43, stay inside the string.
    if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 8, "WAVEfmt ") != 0 ||
        s.compare(36, 4, "data") != 0) {
        w.problem = "no RIFF WAVE header";
        return w;
    }
    w.channels = static_cast<int>(Le(s, 22, 2));
    w.rate = static_cast<int>(Le(s, 24, 4));
    w.bits = static_cast<int>(Le(s, 34, 2));
    const std::uint32_t blockAlign = Le(s, 32, 2);
    const std::uint32_t dataBytes = Le(s, 40, 4);
    // Each derived field must agree with the others: at 44100 Hz, 16-bit stereo, a frame is 4
    // bytes and a second 176,400. The order matters too: channels and bits are checked before the
    // block size they determine, so it cannot be 0 by the time the data size is divided by it.
    if (Le(s, 20, 2) != 1 || Le(s, 16, 4) != 16 || Le(s, 4, 4) != s.size() - 8 ||
        dataBytes != s.size() - 44 || w.channels < 1 || (w.bits != 8 && w.bits != 16) ||
        blockAlign != static_cast<std::uint32_t>(w.channels * w.bits / 8) ||
        Le(s, 28, 4) != w.rate * blockAlign || dataBytes % blockAlign != 0) {
        w.problem = "inconsistent header";
        return w;
    }
    w.samples.assign(static_cast<std::size_t>(w.channels), {});
    // The data size is a whole number of frames, so the last step still finds all channels of its
    // frame.
    for (std::size_t at = 44; at < s.size(); at += blockAlign) {
        for (int c = 0; c < w.channels; ++c) {
            double v;
            if (w.bits == 8) {
                // 8-bit WAVE samples are unsigned with silence at 128, so byte 192 becomes 0.5 and
                // byte 0 becomes -1.
                v = (static_cast<unsigned char>(s[at + static_cast<std::size_t>(c)]) - 128) / 128.0;
            } else {
                // The cast to 16 bits brings back the sign: 0xC000 reads as 49152, becomes -16384
                // and so -0.5.
                v = static_cast<std::int16_t>(Le(s, at + 2 * static_cast<std::size_t>(c), 2)) /
                    32768.0;
            }
            w.samples[static_cast<std::size_t>(c)].push_back(v);
        }
    }
    w.valid = true;
    return w;
}

// Covers `from` up to but not including `to`; an empty range gives 0 where the division would
// fail. The caller keeps `to` within the vector. Samples of 0.5 and -0.5 in turn give 0.5.
double Rms(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += x[i] * x[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// Counts rising crossings of the mean, with hysteresis against ringing at the edges.
double ToneHz(const std::vector<double>& x, std::size_t from, std::size_t to, int rate) {
    // The mean is taken out so that a constant offset does not hide the crossings. The range must
    // not be empty, since its length divides the sum and x[from] is read.
    double mean = 0;
    for (std::size_t i = from; i < to; ++i) {
        mean += x[i];
    }
    mean /= static_cast<double>(to - from);
    // A sample has to leave the mean by this much to change the state. At a level of 0.2 that is
    // 0.06, so ripples smaller than this around the mean add no crossings.
    const double band = Rms(x, from, to) * 0.3;
    // Starting inside a high half-wave, the tone has to fall once before a rise counts, so a
    // cut-off first period is not measured.
    bool high = x[from] > mean;
    std::size_t first = 0, last = 0;
    int rises = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (!high && x[i] > mean + band) {
            high = true;
            if (rises++ == 0) {
                first = i;
            }
            last = i;
        } else if (high && x[i] < mean - band) {
            high = false;
        }
    }
    // Rises enclose one period fewer than their number. At 32000 Hz a 500 Hz tone has 64 frames
    // per period, so 350 rises lie 349 * 64 = 22,336 frames apart, and 349 * 32000 / 22336 gives
    // 500. With fewer than two rises there is no period, and the result is 0.
    return rises > 1 ? (rises - 1) * static_cast<double>(rate) / static_cast<double>(last - first)
                     : 0;
}

class SpcPlayProgram : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. After a failed write
    // the test goes on, and its run of the player fails as well.
    QString Fixture(const char* name, const FixtureTag& tag = {}) const {
        const QString path = Path(name);
        EXPECT_TRUE(spcfixture::WriteBytes(path.toStdString(), spcfixture::MakeToneSpc(tag)));
        return path;
    }

    // Googletest makes a new fixture object for each test, so names such as "long.spc" may be used
    // again in another test. The folder goes with the object.
    QTemporaryDir dir_;
};

// The player's switches, then the values the header of the written file must show.
struct FormatCase {
    QStringList switches;
    int rate, channels, bits;
};

TEST_F(SpcPlayProgram, WritesTheToneInEveryRateAndSampleFormat) {
    const QString spc = Fixture("tone.spc");
    // The sound chip's own rate comes first: the others are compared with it.
    const std::vector<FormatCase> cases = {
        {{QStringLiteral("-r"), QStringLiteral("5")}, 32000, 1, 16},
        {{QStringLiteral("-r"), QStringLiteral("0")}, 8000, 1, 16},
        {{QStringLiteral("-r1")}, 11025, 1, 16},
        {{QStringLiteral("-r"), QStringLiteral("2")}, 22050, 1, 16},
        {{QStringLiteral("-z"), QStringLiteral("-r"), QStringLiteral("3")}, 44100, 2, 16},
        {{QStringLiteral("-z"), QStringLiteral("-r"), QStringLiteral("4")}, 16000, 2, 16},
        {{}, 32000, 1, 16},
        {{QStringLiteral("-8"), QStringLiteral("-r"), QStringLiteral("0")}, 8000, 1, 8},
        {{QStringLiteral("-z"), QStringLiteral("-8"), QStringLiteral("-r3")}, 44100, 2, 8},
    };
    // 0 means not yet set. The first case, at 32000 Hz, fills it in, so that case has to stay
    // first in the table.
    double referenceLevel = 0;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.switches.join(QLatin1Char(' ')).toStdString());
        const QString wav = Path("out.wav");
        const RunResult run =
            RunPlayer(c.switches + QStringList{QStringLiteral("--wave"), wav, spc});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(HasLineStarting(run.out, "End of song after 1.5 s")) << run.out;
        const Wave w = ReadWave(wav);
        ASSERT_TRUE(w.valid) << w.problem;
        EXPECT_EQ(w.rate, c.rate);
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.bits, c.bits);
        // The tag's 1 s plays at full volume, then 0.5 s of fade.
        EXPECT_EQ(w.Frames(), static_cast<std::size_t>(c.rate) * 3 / 2);

        // Measures from 0.2 s to 0.9 s, clear of the start of the sound and of the fade that
        // begins at 1 s. At 8000 Hz that is frames 1600 to 7200.
        const std::size_t from = static_cast<std::size_t>(c.rate) / 5;
        const std::size_t to = static_cast<std::size_t>(c.rate) * 9 / 10;
        // The average of the channels makes stereo comparable with mono: one level and one pitch
        // check serve both.
        std::vector<double> mixed(w.Frames());
        for (std::size_t i = 0; i < w.Frames(); ++i) {
            for (const auto& channel : w.samples) {
                mixed[i] += channel[i] / w.channels;
            }
        }
        const double level = Rms(mixed, from, to);
        EXPECT_GT(level, 0.05) << "silent";
        EXPECT_NEAR(ToneHz(mixed, from, to, c.rate), spcfixture::kToneHz,
                    spcfixture::kToneHz * 0.02);
        // Resampling to another rate must not change the loudness much: the resampler's
        // filter takes off less than 2 dB even at 8000 Hz.
        if (referenceLevel == 0) {
            referenceLevel = level;
        }
        // A loss of 2 dB is a factor of about 0.79, which this tolerance of a quarter still
        // admits.
        EXPECT_NEAR(level / referenceLevel, 1.0, 0.25);
        // The fade has brought the last tenth of a second down low.
        EXPECT_LT(Rms(mixed, w.Frames() - static_cast<std::size_t>(c.rate) / 10, w.Frames()),
                  level / 4);
        if (c.channels == 2) {
            // The fixture plays the left channel at twice the volume of the right one.
            EXPECT_NEAR(Rms(w.samples[0], from, to) / Rms(w.samples[1], from, to), 2.0, 0.2);
        }
    }
}

TEST_F(SpcPlayProgram, SwitchesWithoutAMatchingSettingChangeNothing) {
    const QString spc = Fixture("tone.spc");
    // The two lists differ by -x and -q alone, so any difference between the files comes from
    // those switches.
    const QStringList plain = {QStringLiteral("-z"), QStringLiteral("-r"), QStringLiteral("3")};
    const QStringList all = {QStringLiteral("-z"), QStringLiteral("-x"), QStringLiteral("-q"),
                             QStringLiteral("-r"), QStringLiteral("3")};
    ASSERT_EQ(RunPlayer(plain + QStringList{QStringLiteral("--wave"), Path("a.wav"), spc}).exitCode,
              0);
    ASSERT_EQ(RunPlayer(all + QStringList{QStringLiteral("--wave"), Path("b.wav"), spc}).exitCode,
              0);
    QFile a(Path("a.wav")), b(Path("b.wav"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    // Two files with a header and no samples would be equal as well, so there must be more than
    // the 44 header bytes.
    EXPECT_GT(bytes.size(), 44);
    EXPECT_EQ(bytes, b.readAll());

    const RunResult help = RunPlayer({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(HasLineStarting(
        help.out, "  -x            (\"Disable ADSR->Gain\") accepted; changes nothing"))
        << help.out;
    EXPECT_TRUE(HasLineStarting(
        help.out, "  -q            (\"Enable Sound Buffing\") accepted; changes nothing"))
        << help.out;
}

TEST_F(SpcPlayProgram, MonoIsTheMixOfStereoAndEightBitKeepsTheHighByte) {
    const QString spc = Fixture("tone.spc");
    const auto render = [&](QStringList switches, const char* name) {
        const QString wav = Path(name);
        EXPECT_EQ(RunPlayer(switches + QStringList{QStringLiteral("--wave"), wav, spc}).exitCode,
                  0);
        return ReadWave(wav);
    };
    const Wave stereo = render({QStringLiteral("-z"), QStringLiteral("-r3")}, "stereo.wav");
    const Wave mono = render({QStringLiteral("-r3")}, "mono.wav");
    const Wave stereo8 =
        render({QStringLiteral("-z"), QStringLiteral("-8"), QStringLiteral("-r3")}, "stereo8.wav");
    // The loop below indexes all three recordings with one frame number, so validity and equal
    // lengths have to be settled first.
    ASSERT_TRUE(stereo.valid && mono.valid && stereo8.valid);
    ASSERT_EQ(mono.Frames(), stereo.Frames());
    ASSERT_EQ(stereo8.Frames(), stereo.Frames());
    // Counted and checked once at the end: a check for each of the 66,150 frames could flood the
    // log with failures.
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < stereo.Frames(); ++i) {
        // Undoes the scaling of ReadWave, which divided by 32768 or 128, so rounding gives back
        // the exact stored integers.
        const int left = static_cast<int>(std::lround(stereo.samples[0][i] * 32768));
        const int right = static_cast<int>(std::lround(stereo.samples[1][i] * 32768));
        const int mixed = static_cast<int>(std::lround(mono.samples[0][i] * 32768));
        const int left8 = static_cast<int>(std::lround(stereo8.samples[0][i] * 128));
        const int right8 = static_cast<int>(std::lround(stereo8.samples[1][i] * 128));
        // Integer division rounds towards zero, and the mix is expected to do the same: -3 and 0
        // give -1, where a shift would give -2.
        mismatches += mixed != (left + right) / 2;
        // The shift rounds down for negative values too: 1000 becomes 3 and -1 stays -1. A frame
        // adds at most one here, even when both channels are wrong.
        mismatches += left8 != (left >> 8) || right8 != (right >> 8);
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(SpcPlayProgram, PrintsTheTagOrSaysThereIsNone) {
    using spcfixture::ExtendedBlock;
    using spcfixture::ExtendedNumber;
    using spcfixture::ExtendedText;
    using spcfixture::ExtendedValue;
    using spcfixture::MakeToneSpc;
    // Shared by the text and the binary form of the same tag: the form of storage must not show in
    // what is printed.
    const std::vector<std::string> tagLines = {
        "Song: Square Tone",
        "Game: Quorvane Fixtures",
        "Artist: Test Artist",
        "Dumper: spc fixture",
        "Comment: 500 Hz, left louder",
        "Play length: 1 s",
        "Fade: 500 ms",
        "Playing for 1.5 s: the tag's play length plus fade."};
    FixtureTag binary;
    binary.binary = true;
    FixtureTag none;
    none.present = false;
    FixtureTag dated;  // a date of words: still a text tag
    dated.date = "Dec 2026";
    dated.lengthSeconds = 3;
    dated.fadeMs = 0;
    FixtureTag bareBinary;  // one digit byte of length and nothing else: binary
    bareBinary.binary = true;
    // 53 is also the character code of the digit "5", so this byte alone could pass for a text
    // field. The expected 53 s shows that the binary reading has to win.
    bareBinary.lengthSeconds = 53;
    bareBinary.fadeMs = 0;
    bareBinary.artist = bareBinary.date = "";
    // The time items count 64,000 to the second: 32000 is 0.5 s of intro, 16000 is 0.25 s of loop
    // played 3 times, 6400 is 0.1 s of fade. That makes 1.35 s, or 10,800 frames at 8000 Hz. The
    // track number sits in the high byte of its value, hence 7 << 8.
    const std::string items =
        ExtendedText(0x01, "A Song Title Longer Than The ID666 Field Holds") +
        ExtendedText(0x10, "Quorvane Original Soundtrack") + ExtendedValue(0x11, 1) +
        ExtendedValue(0x12, 7 << 8) + ExtendedText(0x13, "Quorvane Records") +
        ExtendedValue(0x14, 1995) + ExtendedNumber(0x30, 32000) + ExtendedNumber(0x31, 16000) +
        ExtendedValue(0x35, 3) + ExtendedNumber(0x32, 0) + ExtendedNumber(0x33, 6400);
    // Put in front of the known items in its case, so the player has to step over it to reach the
    // title and the lengths.
    const std::string unknownItem = ExtendedText(0x22, "an item of a later version");
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> lines;
        std::size_t frames;  // at 8000 Hz
        std::string error;   // part of the one line on standard error; "" for none
    } cases[] = {
        {"text.spc", MakeToneSpc(), tagLines, 12000, ""},
        {"binary.spc", MakeToneSpc(binary), tagLines, 12000, ""},
        // A sound file under a save state's name plays: the content decides.
        {"state.zs3", MakeToneSpc(), tagLines, 12000, ""},
        {"untagged.spc",
         MakeToneSpc(none),
         {"No ID666 tag in this file.",
          "Playing for 160 s: the default length and fade, as the file has no ID666 tag."},
         160 * 8000,
         ""},
        {"dated.spc",
         MakeToneSpc(dated),
         {"Artist: Test Artist", "Date: Dec 2026", "Play length: 3 s", "Fade: 0 ms"},
         3 * 8000,
         ""},
        {"bare-binary.spc",
         MakeToneSpc(bareBinary),
         {"Artist: ", "Play length: 53 s"},
         53 * 8000,
         ""},
        // 0.5 s of intro, three times 0.25 s of loop, a tenth of a second of fade.
        {"extended.spc",
         MakeToneSpc() + ExtendedBlock(items),
         {"Song: A Song Title Longer Than The ID666 Field Holds", "Game: Quorvane Fixtures",
          "Soundtrack: Quorvane Original Soundtrack", "Disc: 1", "Track: 7",
          "Publisher: Quorvane Records", "Copyright: 1995", "Play length: 1.25 s",
          "Extended length: intro 0.5 s, loop 0.25 s played 3 times, end 0 s", "Fade: 100 ms",
          "Playing for 1.35 s: the extended tag's play length plus fade."},
         10800,
         ""},
        {"unknown-item.spc",
         MakeToneSpc() + ExtendedBlock(unknownItem + items),
         {"Song: A Song Title Longer Than The ID666 Field Holds", "Play length: 1.25 s"},
         10800,
         ""},
        {"cut-block.spc", MakeToneSpc() + ExtendedBlock(items).substr(0, 40), tagLines, 12000,
         "the extended tag block is ignored: it is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString spc = Path(c.name);
        ASSERT_TRUE(spcfixture::WriteBytes(spc.toStdString(), c.file));
        const QString wav = Path("out.wav");
        // 8 bits, mono and 8000 Hz make one byte per frame, which keeps even the 160 s of the
        // untagged file at about 1.3 MB.
        const RunResult run = RunPlayer(
            {QStringLiteral("-8"), QStringLiteral("-r0"), QStringLiteral("--wave"), wav, spc});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(HasLine(run.out, "File: " + spc.toStdString())) << run.out;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(HasLine(run.out, line)) << "missing \"" << line << "\" in\n" << run.out;
        }
        // In an SPC header, 26 at 0x23 marks an ID666 tag. The size condition leaves out files
        // with an appended block, which could bring a title of its own, so this applies to the
        // untagged case.
        if (c.file[0x23] != 26 && c.file.size() == 0x10200) {
            EXPECT_FALSE(HasLineStarting(run.out, "Song:")) << run.out;
        }
        if (c.error.empty()) {
            // A file that plays without trouble must leave standard error empty; the damaged block
            // below gets exactly one line.
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_NE(run.err.find("spcplay: " + c.error), std::string::npos) << run.err;
        }
        // An unreadable file has 0 frames, which matches none of the expected counts, so no
        // separate check of `valid` is needed.
        EXPECT_EQ(ReadWave(wav).Frames(), c.frames);
    }
}

TEST_F(SpcPlayProgram, StopKeysEndThePlayAndEndOfInputPlaysOn) {
    FixtureTag longTag;
    // Ten minutes is far beyond the ten-second timeout, so a run that finishes in time must have
    // been stopped by its keys.
    longTag.lengthSeconds = 600;
    const QString longSong = Fixture("long.spc", longTag);
    FixtureTag shortTag;
    // Without a fade the song lasts exactly 1 s, which fixes both the last line and the frame
    // count expected below.
    shortTag.fadeMs = 0;
    const QString shortSong = Fixture("short.spc", shortTag);
    const QString wav = Path("paced.wav");
    const QStringList nullAudio = {QStringLiteral("--null-audio")};
    const QStringList pacedWave = {QStringLiteral("--wave"), wav, QStringLiteral("--realtime")};

    const struct {
        const char* name;
        QStringList switches;
        QString file;
        RunSettings settings;
        std::string lastLine;
    } cases[] = {
        {"Enter and a full stop", nullAudio, longSong, {"\n.", false, {}}, "Stopped after "},
        {"Enter and n", nullAudio, longSong, {"\nn", false, {}}, "Stopped after "},
        {"keys through a pipe that then closes",
         nullAudio,
         longSong,
         {"\n.", true, {}},
         "Stopped after "},
        {"no device, chosen by the environment",
         {},
         longSong,
         {"\n.", false, QStringLiteral("null")},
         "Stopped after "},
        {"other keys, then the end of input",
         pacedWave,
         shortSong,
         {"hello", true, {}},
         "End of song after 1 s."},
        {"input left open and silent",
         pacedWave,
         shortSong,
         {"", false, {}},
         "End of song after 1 s."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = RunPlayer(c.switches + QStringList{c.file}, c.settings);
        ASSERT_TRUE(run.finished) << "still playing; out:\n" << run.out;
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Position 0 means that the last line begins with the expected words; the number of
        // seconds after "Stopped after" varies from run to run.
        EXPECT_EQ(LastLine(run.out).rfind(c.lastLine, 0), 0u) << run.out;
        if (c.settings.input == "\nn") {
            EXPECT_NE(LastLine(run.out).find("for the next song"), std::string::npos);
        }
        if (c.file == shortSong) {
            // Real-time pace: the one second of song took about a second.
            EXPECT_GE(run.elapsedMs, 900);
            EXPECT_EQ(ReadWave(wav).Frames(), 32000u);
        }
    }
}

// Playing, its length and the stop keys do not depend on anyone reading the output: what
// cannot be written in time is dropped, and standard error says so once.
TEST_F(SpcPlayProgram, OutputThatNobodyReadsHoldsNothingUp) {
    FixtureTag longTag;
    longTag.lengthSeconds = 600;
    FixtureTag shortTag;
    shortTag.fadeMs = 0;
    const std::string longSong = Fixture("long.spc", longTag).toStdString();
    const std::string shortSong = Fixture("short.spc", shortTag).toStdString();
    const std::string errors = Path("errors.txt").toStdString();

    // The keys have to work although the output is already full when the player starts; otherwise
    // the song would run into the timeout.
    const UnreadRun stopped = RunWithUnreadOutput({"--null-audio", longSong}, "\n.", errors);
    ASSERT_TRUE(stopped.finished) << "hangs on its output";
    EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
    // Comparing the whole list also proves that the message comes once and not for each dropped
    // line.
    EXPECT_EQ(Lines(stopped.err),
              std::vector<std::string>{"spcplay: standard output takes no text (nobody reads "
                                       "it?): the rest of it is dropped"});

    // No keys and an open, silent input: this run has to reach the end of its song unaided.
    const UnreadRun played = RunWithUnreadOutput({"--null-audio", shortSong}, "", errors);
    ASSERT_TRUE(played.finished) << "hangs on its output";
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(Lines(played.err).size(), 1u) << played.err;
    // Its one second, in real time.
    EXPECT_GE(played.elapsedMs, 900);
}

TEST_F(SpcPlayProgram, RefusesWhatItCannotPlayWithAMessage) {
    const std::string tone = spcfixture::MakeToneSpc();
    std::string noise(70000, '\0');
    // mt19937 with a fixed seed yields the same numbers with every standard library, so the noise
    // is the same in each run. At 70,000 bytes it is longer than the 66,048 of a plain sound file,
    // so its beginning is the reason for refusal and not its length.
    std::mt19937 random(7);
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    std::string state = std::string("ZSNES Save State File V0.6\x1a\x3c", 28);
    state.resize(4096, '\0');
    ASSERT_TRUE(spcfixture::WriteBytes(Path("empty.spc").toStdString(), ""));
    ASSERT_TRUE(spcfixture::WriteBytes(Path("cut.spc").toStdString(), tone.substr(0, 40000)));
    ASSERT_TRUE(spcfixture::WriteBytes(Path("header.spc").toStdString(), tone.substr(0, 0x100)));
    ASSERT_TRUE(spcfixture::WriteBytes(Path("noise.spc").toStdString(), noise));
    ASSERT_TRUE(spcfixture::WriteBytes(Path("game.zst").toStdString(), state));
    {
        // The first 0x100 bytes come from a good sound file, so size is what gives it away. The
        // inner scope closes the file before the player opens it.
        QFile huge(Path("huge.spc"));  // sparse: no disk is filled
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.write(tone.data(), 0x100) == 0x100 &&
                    huge.resize(17 * 1024 * 1024));
    }
    ASSERT_EQ(mkdir(Path("folder.spc").toUtf8().constData(), 0755), 0);
    // Opening a pipe without a writer for reading normally blocks. The player has to recognise it
    // beforehand, or the run hangs and fails on `finished`.
    ASSERT_EQ(mkfifo(Path("pipe.spc").toUtf8().constData(), 0644), 0);
    const QString good = Fixture("good.spc");

    // Exit code 1 stands here for a file that cannot be read, played or written, 2 for a wrong
    // command line or environment setting, and 3 for no audio device.
    const struct {
        QStringList args;
        RunSettings settings;
        int exitCode;
        std::string message;
    } cases[] = {
        {{Path("missing.spc")}, {}, 1, "cannot open"},
        {{Path("empty.spc")}, {}, 1, "is empty, not a playable sound file"},
        {{Path("cut.spc")}, {}, 1, "not a playable sound file: it is cut short (40000 bytes"},
        {{Path("header.spc")}, {}, 1, "not a playable sound file: it is cut short (256 bytes"},
        {{Path("noise.spc")}, {}, 1, "not a playable sound file: it does not begin with"},
        {{Path("game.zst")}, {}, 1, "is a ZSNES save state, not a playable sound file"},
        {{Path("huge.spc")}, {}, 1, "is too large to be a sound file"},
        {{Path("folder.spc")}, {}, 1, "is a folder, not a playable sound file"},
        {{Path("pipe.spc")}, {}, 1, "is not a regular file, not a playable sound file"},
        {{QStringLiteral("-k"), good}, {}, 2, "unknown switch \"-k\""},
        {{QStringLiteral("-r"), QStringLiteral("6"), good}, {}, 2, "unknown rate \"6\""},
        {{QStringLiteral("-z")}, {}, 2, "no sound file given"},
        {{good}, {"", true, QStringLiteral("speakers")}, 2, "SPCPLAY_AUDIO must be"},
        {{QStringLiteral("--wave"), Path("folder.spc"), good}, {}, 1, "cannot write the WAVE file"},
        {{QStringLiteral("--wave"), Path("pipe.spc"), good}, {}, 1, "cannot write the WAVE file"},
        // The tests' sound server does not exist, so the default output has no device.
        {{QStringLiteral("-z"), good}, {}, 3, "there is no audio output device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const RunResult run = RunPlayer(c.args, c.settings);
        ASSERT_TRUE(run.finished) << "hangs";
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find("spcplay: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The refusal has to come before the player announces any playing.
        EXPECT_FALSE(HasLineStarting(run.out, "Playing for")) << run.out;
    }
}

std::string ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

// Hidden and system entries are included so that a left-over temporary file or a dangling link
// shows up too. Sorting by name lets two listings be compared directly.
QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The same file under another name, through a link or through the environment's WAVE
// output: refused before anything is written, the sound file kept byte for byte.
TEST_F(SpcPlayProgram, NeverWritesTheWaveFileOverTheSoundFile) {
    const QString spc = Fixture("song.spc");
    const std::string before = ReadBytes(spc);
    // A hard link has a path of its own that does not lead back to the first name, so comparing
    // resolved paths would miss it; the two names share one inode.
    ASSERT_EQ(link(spc.toUtf8().constData(), Path("hard.wav").toUtf8().constData()), 0);
    ASSERT_EQ(symlink(spc.toUtf8().constData(), Path("soft.wav").toUtf8().constData()), 0);
    ASSERT_EQ(symlink(Path("soft.wav").toUtf8().constData(), Path("twice.wav").toUtf8().constData()),
              0);
    // Taken after the links are made and before the first run, so each refused run must leave
    // exactly these names.
    const QStringList files = Listing(dir_.path());
    const struct {
        const char* what;
        QStringList args;
        RunSettings settings;
    } cases[] = {
        {"the same name", {QStringLiteral("--wave"), spc, spc}, {}},
        {"the same file spelt otherwise",
         {QStringLiteral("--wave"), dir_.path() + QStringLiteral("/./song.spc"), spc},
         {}},
        {"a hard link", {QStringLiteral("--wave"), Path("hard.wav"), spc}, {}},
        {"a symbolic link", {QStringLiteral("--wave"), Path("soft.wav"), spc}, {}},
        {"a link to a link", {QStringLiteral("-z"), QStringLiteral("--wave=") + Path("twice.wav"), spc}, {}},
        {"the environment's WAVE output",
         {spc},
         {"", true, QStringLiteral("wave:") + Path("hard.wav")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunPlayer(c.args, c.settings);
        ASSERT_TRUE(run.finished) << "hangs";
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("spcplay: will not write the WAVE file"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("(it is the same file)"), std::string::npos) << run.err;
        // Written as a plain truth check because EXPECT_EQ would print both sound files, bytes and
        // all, on a failure.
        EXPECT_TRUE(ReadBytes(spc) == before) << "the sound file changed";
        EXPECT_EQ(Listing(dir_.path()), files);
    }
    // Another file is written as always, and a link to one stays a link to it.
    ASSERT_EQ(symlink(Path("out.wav").toUtf8().constData(), Path("to-out.wav").toUtf8().constData()),
              0);
    // The link was made before its target existed, which symlink allows. The older content makes
    // this run replace a file and not create one.
    ASSERT_TRUE(spcfixture::WriteBytes(Path("out.wav").toStdString(), "an older WAVE file"));
    const RunResult run = RunPlayer({QStringLiteral("--wave"), Path("to-out.wav"), spc});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadWave(Path("out.wav")).valid);
    // Moving a finished file onto the given name would have replaced the link itself with an
    // ordinary file; the output has to go to the link's target.
    EXPECT_TRUE(QFileInfo(Path("to-out.wav")).isSymLink());
    EXPECT_TRUE(ReadBytes(spc) == before) << "the sound file changed";
}

// A render that cannot be written whole, on a full file system (or, where the test may
// mount none, past a file-size limit): no WAVE file where there was none, the older one
// where there was one, and nothing else left behind.
TEST_F(SpcPlayProgram, AFailedRenderLeavesNoHalfWaveFile) {
    FixtureTag tag;
    tag.lengthSeconds = 5;  // 880,000 bytes at 44100 Hz in stereo
    // Together with the default fade of 0.5 s the render needs 5.5 * 176,400 = 970,200 bytes, well
    // over three times the room given below.
    const QString spc = Fixture("long.spc", tag);
    const QString folder = Path("small");
    ASSERT_TRUE(QDir().mkdir(folder));
    const SmallFileSystem small(folder.toStdString(), 256 * 1024, 64);
    const std::string older = "an older WAVE file, kept whole";
    // Written after the small file system is set up on the folder: a file put there earlier would
    // be hidden beneath the mount.
    ASSERT_TRUE(spcfixture::WriteBytes((folder + QStringLiteral("/old.wav")).toStdString(), older));
    RunSettings settings;
    if (!small.Mounted()) {
        // Writing past this limit raises SIGXFSZ, which ends a process that does not deal with it.
        // The check of `crashed` below therefore covers that way of failing too.
        settings.fileSizeLimit = 256 * 1024;
    }
    for (const char* name : {"old.wav", "new.wav"}) {
        SCOPED_TRACE(name);
        const QString wav = folder + QLatin1Char('/') + QLatin1String(name);
        const RunResult run =
            RunPlayer({QStringLiteral("-z"), QStringLiteral("-r3"), QStringLiteral("--wave"), wav, spc},
                      settings);
        ASSERT_TRUE(run.finished) << "hangs";
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("writing the WAVE file failed"), std::string::npos) << run.err;
        // One listing serves both names: "new.wav" must not appear, and a temporary file of either
        // run would show as well.
        EXPECT_EQ(Listing(folder), QStringList{QStringLiteral("old.wav")});
        EXPECT_EQ(ReadBytes(folder + QStringLiteral("/old.wav")), older);
    }
}

// A player process started without Qt, its standard output and error thrown away.
struct Child {
    // 0 means that the player did not start.
    pid_t pid = 0;
    // A descriptor for the process itself: it becomes readable when the process ends, so poll can
    // watch several players at once.
    int pidFd = -1;
    int input = -1;  // the write end of its standard input, -1 once closed
};

// SongEnd sends nothing and leaves the input open; the caller may still write keys to it later.
enum class Ending { StopKeys, SongEnd, InputClosed };

Child StartPlayer(const std::vector<std::string>& args, EnvironmentBlock& environment,
                  Ending ending, const std::string& errorFile = "/dev/null") {
    Child child;
    int input[2];
    // Close-on-exec matters with several players at once: a later one that inherited this write
    // end would hold the pipe open, and the earlier one would not see its input close.
    if (pipe2(input, O_CLOEXEC) != 0) {
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    PlayerArgv argv(args);
    const int spawned = posix_spawn(&child.pid, SPCPLAY_PROGRAM, &actions, nullptr, argv.data(),
                                    environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        // After a failed spawn the content of pid is unspecified, so it is set back to the value
        // that means "not started".
        child.pid = 0;
        return child;
    }
    // Called by number through syscall, which needs no wrapper in the C library. The result is -1
    // where the kernel refuses, and StartAndStop checks for that.
    child.pidFd = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
    child.input = input[1];
    if (ending == Ending::StopKeys) {
        // The keys wait in the pipe from the start, so they may reach the player while it is still
        // opening its output.
        EXPECT_EQ(write(child.input, "\n.", 2), 2);
    } else if (ending == Ending::InputClosed) {
        close(child.input);
        child.input = -1;
    }
    return child;
}

struct Tally {
    int started = 0;
    int crashed = 0;  // ended by a signal
    int hung = 0;     // still running after ten seconds
    // Exit status to number of runs. The key -1 collects runs that could not be started or
    // watched; runs that crashed or hung have no entry here.
    std::map<int, int> statuses;
    std::string crashes;  // each crash's signal and what the player wrote on standard error
};

// Runs the player `runs` times, several at once, and counts how each one ended.
Tally StartAndStop(int runs, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& environment, Ending ending,
                   const std::string& folder) {
    constexpr std::size_t kAtOnce = 6;
    EnvironmentBlock block(environment);
    Tally tally;
    std::vector<Child> running;
    const auto errors = [&folder](pid_t pid) { return folder + "/errors-" + std::to_string(pid); };
    // Keeps up to six players going until all have been started and the last has ended. Starts and
    // stops of different players therefore overlap.
    while (tally.started < runs || !running.empty()) {
        while (tally.started < runs && running.size() < kAtOnce) {
            // One name is enough, as players are started one after another. Renaming the file does
            // not disturb the player that has it open, and the process number then tells the files
            // apart.
            const std::string errorFile = folder + "/errors-new";
            const Child child = StartPlayer(args, block, ending, errorFile);
            if (child.pid != 0) {
                std::rename(errorFile.c_str(), errors(child.pid).c_str());
            }
            // Failed starts count too; without that, the loop would go on for ever when no player
            // can be started.
            ++tally.started;
            if (child.pid == 0 || child.pidFd < 0) {
                ++tally.statuses[-1];
                continue;
            }
            running.push_back(child);
        }
        // Built anew in each round in the order of `running`, so index i means the same player in
        // both lists.
        std::vector<pollfd> ends;
        for (const Child& child : running) {
            ends.push_back(pollfd{child.pidFd, POLLIN, 0});
        }
        // Returns as soon as one player ends. The ten seconds begin again with each round, so a
        // player counts as hung once nobody at all has ended for that long; then all that remain
        // are killed.
        const int ready = poll(ends.data(), ends.size(), 10000);
        // Goes backwards because erasing an entry shifts those behind it, which have been dealt
        // with already. The lower indexes still match `ends`.
        for (std::size_t i = running.size(); i-- > 0;) {
            Child& child = running[i];
            if (ready > 0 && (ends[i].revents & POLLIN) == 0) {
                continue;
            }
            int status = 0;
            if (ready <= 0) {
                ++tally.hung;
                kill(child.pid, SIGKILL);
            }
            // Does not wait long: the player has ended or has just been killed. It also frees the
            // process entry.
            waitpid(child.pid, &status, 0);
            // The second condition keeps players killed above for hanging out of the crash count.
            if (WIFSIGNALED(status) && ready > 0) {
                ++tally.crashed;
                tally.crashes += "signal " + std::to_string(WTERMSIG(status)) + ":\n" +
                                 ReadFileBytes(errors(child.pid)) + "\n";
            } else if (WIFEXITED(status)) {
                ++tally.statuses[WEXITSTATUS(status)];
            }
            // Comes after the crash report has read the file, and keeps the folder from filling
            // over hundreds of runs.
            std::remove(errors(child.pid).c_str());
            close(child.pidFd);
            if (child.input >= 0) {
                close(child.input);
            }
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return tally;
}

// A song of a twentieth of a second: the extended tag's intro, no fade.
std::string BlinkSong() {
    // The intro item counts 64,000 to the second, so 3200 is 0.05 s. The fade is set to 0 in both
    // the tag and the extended block.
    FixtureTag tag;
    tag.fadeMs = 0;
    return spcfixture::MakeToneSpc(tag) +
           spcfixture::ExtendedBlock(spcfixture::ExtendedNumber(0x30, 3200) +
                                     spcfixture::ExtendedNumber(0x33, 0));
}

// An environment in which the player reaches the given server and nothing else.
std::map<std::string, std::string> ServerEnvironment(const std::string& address,
                                                     const std::string& runtime) {
    std::map<std::string, std::string> environment = CurrentEnvironment();
    // Without this variable the player takes its default output, the one that looks for the sound
    // server.
    environment.erase("SPCPLAY_AUDIO");
    environment["PULSE_SERVER"] = address;
    environment["XDG_RUNTIME_DIR"] = runtime;  // no other server's socket is found
    return environment;
}

// Stopped by its keys, at the end of its song, or at the end of a song whose input has
// closed, on a sound server and with none: each run ends by itself with its status.
TEST_F(SpcPlayProgram, StartsAndStopsTwoHundredTimesEachWayWithoutACrash) {
    // Declared before the server, so it is destroyed after it and the server keeps its folder for
    // as long as it lives.
    TempFolder folder;
    NullSinkServer server(folder);
    // An empty reason means that the server can be used; otherwise the test is skipped and not
    // failed.
    if (const std::string why = NoSinkReason(server); !why.empty()) {
        GTEST_SKIP() << why;
    }
    FixtureTag longTag;
    longTag.lengthSeconds = 600;
    const std::string longSong = Fixture("long.spc", longTag).toStdString();
    const std::string blink = Path("blink.spc").toStdString();
    ASSERT_TRUE(spcfixture::WriteBytes(blink, BlinkSong()));
    const auto onServer = ServerEnvironment(server.Address(), folder.path());
    const auto noServer = ServerEnvironment("unix:/nonexistent/spcplay-test", folder.path());

    const struct {
        const char* what;
        std::string song;
        // A reference into the two maps above, which therefore have to outlive the table.
        const std::map<std::string, std::string>& environment;
        Ending ending;
        int status;
    } cases[] = {
        {"stop keys", longSong, onServer, Ending::StopKeys, 0},
        {"end of song", blink, onServer, Ending::SongEnd, 0},
        {"input closed, then end of song", blink, onServer, Ending::InputClosed, 0},
        {"no server: stop keys", longSong, noServer, Ending::StopKeys, 3},
        {"no server: end of song", blink, noServer, Ending::SongEnd, 3},
        {"no server: input closed", blink, noServer, Ending::InputClosed, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Tally tally =
            StartAndStop(200, {"-z", "-r", "3", c.song}, c.environment, c.ending, folder.path());
        EXPECT_EQ(tally.crashed, 0) << tally.crashes;
        EXPECT_EQ(tally.hung, 0);
        // The whole map is compared, so a single run with another status, a failed start, a crash
        // or a hang breaks the equality.
        EXPECT_EQ(tally.statuses, (std::map<int, int>{{c.status, 200}}));
    }
}

// The first sound reaches the server at once: the device's first block is written as soon
// as it is open. The bound is loose, for a busy machine; the benchmark gives the figure.
TEST_F(SpcPlayProgram, FirstSoundReachesTheSoundServerAtOnce) {
    TempFolder folder;
    NullSinkServer server(folder);
    const SinkRecording recording(server);
    if (const std::string why = NoSinkReason(server, &recording); !why.empty()) {
        GTEST_SKIP() << why;
    }
    FixtureTag longTag;
    longTag.lengthSeconds = 600;
    const std::string song = Fixture("long.spc", longTag).toStdString();
    EnvironmentBlock environment(ServerEnvironment(server.Address(), folder.path()));
    long long best = -1;
    for (int start = 0; start < 3; ++start) {
        // Marks where the recording stands before this start, so that sound from an earlier round
        // is not taken for the new one.
        const std::size_t from = recording.Frames();
        const auto started = SinkRecording::Clock::now();
        // SongEnd leaves the input open and sends nothing, so the stop keys can follow once the
        // sound has been heard.
        Child child = StartPlayer({"-z", "-r", "3", song}, environment, Ending::SongEnd);
        ASSERT_NE(child.pid, 0);
        const auto heard = recording.FirstSoundAfter(from, 1000, 10000);
        ASSERT_TRUE(heard.has_value()) << "nothing was heard";
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(*heard - started).count();
        // Keeps the fastest of three starts, so one start slowed by other work on the machine does
        // not fail the test; -1 means none measured yet.
        best = best < 0 ? ms : std::min(best, ms);
        ASSERT_EQ(write(child.input, "\n.", 2), 2);
        int status = 0;
        waitpid(child.pid, &status, 0);
        close(child.input);
        close(child.pidFd);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_LT(best, 1000);
}

}  // namespace

int main(int argc, char** argv) {
    // Lives for the whole test run. Its event loop is not started, so the process calls above rely
    // on the waitFor functions of QProcess.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
