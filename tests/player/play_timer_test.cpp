/*
 * Checks the play timer's arithmetic on time fields, limits and countdowns, and then the run that
 * plays a list entry by entry, without a real clock or player. A TimedRun calls back into
 * FakeWindow, which writes down every play and stop with its tick number, and the tests deliver
 * the ticks by hand or through Drive. Control alternates between the song timer and the gap timer,
 * which are not on together. A count of n seconds lasts n + 1 ticks, because the tick after the
 * one that shows zero ends it, and the expected tick numbers follow from that.
 */
#include "play_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Reading stops at the first character that does not continue the number, so "0:90" gives 0 and
// "1e3" gives 1, and text without a leading number gives 0. Exact halves go to the even neighbour:
// "2.5" gives 2 and "3.5" gives 4, but "2.5001" is past the half and gives 3. Results are held
// within -32768 to 32767, however many digits there are.
TEST(TimeFieldNumber, LeadingNumberRoundedHalfToEven) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"90", 90},
        {"2x", 2},
        {"", 0},
        {"abc", 0},
        {"x2", 0},
        {" 7", 7},
        {"+3", 3},
        {"-5", -5},
        {"05", 5},
        {"0:90", 0},
        {"2.5", 2},
        {"3.5", 4},
        {"0.5", 0},
        {".5", 0},
        {".6", 1},
        {"2.49", 2},
        {"2.5000", 2},
        {"2.5001", 3},
        {"-2.5", -2},
        {"-3.5", -4},
        {"5.", 5},
        {"1e3", 1},
        {"32767", 32767},
        {"32768", 32767},
        {"99999999999999999999", 32767},
        {"-99999999999999999999", -32768},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(TimeFieldNumber(text), number) << '"' << text << '"';
    }
}

// One pair of field texts with the signed total in seconds and the display expected from it.
struct LimitCase {
    std::string minutes;
    std::string seconds;
    int total;
    std::string shown;
};

// Seconds above 59 are not carried into the minutes: "0" and "90" stay 00:90. When the total is
// capped, the minutes stay if they fit and the seconds take the rest: 500 minutes are 30000 s,
// which leaves 2767 of 32767. Where the minutes alone exceed the range, as with 547 (32820 s), the
// cap itself is split into 546:07.
TEST(LoadTimeLimit, TotalsAndTheirDisplay) {
    const std::vector<LimitCase> cases = {
        {"00", "00", 0, "00:00"},
        {"1", "30", 90, "01:30"},
        {"0", "90", 90, "00:90"},
        {"2x", "", 120, "02:00"},
        {"-5", "0", -300, "-05:00"},
        {"0", "-7", -7, "00:-07"},
        {"100", "100", 6100, "100:100"},
        // Beyond the 16-bit range the total is capped to it.
        {"546", "7", 32767, "546:07"},
        {"546", "8", 32767, "546:07"},
        {"547", "0", 32767, "546:07"},
        {"99999", "99999", 32767, "546:07"},
        {"500", "5000", 32767, "500:2767"},
        {"0", "40000", 32767, "00:32767"},
        {"-546", "-8", -32768, "-546:-08"},
        {"-999", "0", -32768, "-546:-08"},
        {"-500", "-5000", -32768, "-500:-2768"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.minutes + " " + c.seconds);
        const TimeLimit limit = LoadTimeLimit(c.minutes, c.seconds);
        EXPECT_EQ(limit.total, c.total);
        // Holds for capped and negative limits too, so the parts and the total cannot drift apart:
        // 546 * 60 + 7 is 32767.
        EXPECT_EQ(limit.minutes * 60 + limit.seconds, limit.total);
        EXPECT_EQ(FormatTimeLimit(limit), c.shown);
    }
}

// Collects the display after each step, so the starting time is not in the list and the last item
// is the one at zero. A limit of zero or less gives an empty list. The loop relies on
// CountdownStep lowering the total; it has no other end.
Strings CountDown(const std::string& minutes, const std::string& seconds) {
    TimeLimit limit = LoadTimeLimit(minutes, seconds);
    Strings shown;
    while (limit.total > 0) {
        CountdownStep(limit);
        shown.push_back(FormatTimeLimit(limit));
    }
    return shown;
}

// Pads to two digits without shortening longer numbers. It is for zero and up: -7 would come out
// as 0-7, while FormatTimeLimit shows -07.
std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The same 90 seconds count down differently depending on how they were entered: 1:30 goes from
// 01:00 to 00:59, while 0:90 begins with 00:89 and never shows a minute.
TEST(CountdownStep, EverySecondDownToZero) {
    Strings fromOneThirty;
    for (int left = 89; left >= 0; --left) {
        fromOneThirty.push_back(Two(left / 60) + ":" + Two(left % 60));
    }
    EXPECT_EQ(CountDown("1", "30"), fromOneThirty);

    Strings fromNinetySeconds;
    for (int left = 89; left >= 0; --left) {
        fromNinetySeconds.push_back("00:" + Two(left));
    }
    EXPECT_EQ(CountDown("0", "90"), fromNinetySeconds);

    // With no seconds left to take from, the first step already borrows a minute.
    EXPECT_EQ(CountDown("2", "0").front(), "01:59");
    EXPECT_EQ(CountDown("546", "7").size(), 32767u);  // the largest count ends too
}

// Toggling twice gives the first colour back. A colour that is neither of the two is left alone
// and counts as loop off. The plain numbers below tie LoopIsOn to fixed values, not just to the
// constants.
TEST(ToggleLoopColour, RedAndGreySwapOthersStay) {
    EXPECT_EQ(ToggleLoopColour(kLoopOnColour), kLoopOffColour);
    EXPECT_EQ(ToggleLoopColour(kLoopOffColour), kLoopOnColour);
    EXPECT_EQ(ToggleLoopColour(ToggleLoopColour(kLoopOffColour)), kLoopOffColour);
    EXPECT_EQ(ToggleLoopColour(12345), 12345);
    EXPECT_TRUE(LoopIsOn(255));
    EXPECT_FALSE(LoopIsOn(8421504));
    EXPECT_FALSE(LoopIsOn(12345));
}

// The window's part: the lists, the loop switch, the player; it records what was asked.
class FakeWindow final : public TimedRunHost {
public:
    // The members are public and are read afresh at each call, so a test can shrink the list or
    // change the tags in the middle of a run.
    explicit FakeWindow(std::size_t entries, bool loop = false) : entries(entries), loop(loop) {}
    std::size_t EntryCount() const override { return entries; }
    bool LoopOn() const override { return loop; }
    void PlayEntry(std::size_t index) override {
        // Compared with the present number of entries, so a run that keeps an old index after the
        // list shrank fails here.
        EXPECT_LT(index, entries);
        events.push_back("t" + std::to_string(tick) + " play " + std::to_string(index));
    }
    // Stops are recorded even when nothing is playing, so a repeated stop shows up as a second
    // event.
    void StopPlayer() override { events.push_back("t" + std::to_string(tick) + " ~n"); }
    bool SongLengthsFromTags() const override { return tagLengths; }
    // An entry missing from tagSeconds has no length of its own, which is different from a length
    // of zero.
    std::optional<int> EntryPlaySeconds(std::size_t index) override {
        const auto found = tagSeconds.find(index);
        return found == tagSeconds.end() ? std::nullopt : std::optional<int>(found->second);
    }

    std::size_t entries;
    bool loop;
    bool tagLengths = false;
    std::map<std::size_t, int> tagSeconds;  // the entries whose tags give a length
    // Moved on by the tests, not by the run. Where a test calls SongTick directly without raising
    // it, several events carry the same number.
    int tick = 0;
    Strings events;
};

// Ticks whichever timer the run has on, as the window's timers would, until the run is
// idle or the tick budget is spent.
void Drive(TimedRun& run, FakeWindow& window, int maxTicks) {
    // The budget is what ends a looping run, which would otherwise go on without end.
    for (int i = 0; i < maxTicks && (run.SongTimerActive() || run.GapTimerActive()); ++i) {
        // Raised before the timer is ticked, so an event carries the number of the tick that
        // caused it. The number goes on from earlier calls.
        ++window.tick;
        EXPECT_NE(run.SongTimerActive(), run.GapTimerActive());
        if (run.SongTimerActive()) {
            run.SongTick(window);
        } else {
            run.GapTick(window);
        }
    }
}

// Each entry takes six ticks: three to count down, one to stop the player, and two for the gap of
// 00:01. So entry 0 stops at tick 4 and entry 1 starts at tick 6.
TEST(TimedRun, ThreeSecondsThreeEntriesLoopOff) {
    TimedRun run;
    FakeWindow window(3);
    run.LoadTimeLimit("0", "03");
    run.StartTimedPlay(window);
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(run.SongTimerActive());
    EXPECT_EQ(run.PlayTimeText(), "00:03");
    EXPECT_EQ(run.NextIndex(), 1u);
    EXPECT_EQ(run.RunLength(), 3u);

    Strings shown;
    for (int i = 0; i < 3; ++i) {
        ++window.tick;
        run.SongTick(window);
        shown.push_back(run.PlayTimeText());
    }
    EXPECT_EQ(shown, (Strings{"00:02", "00:01", "00:00"}));
    ++window.tick;
    run.SongTick(window);  // time is up: stopped, the gap begins
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(run.GapTimerActive());
    EXPECT_FALSE(run.SongTimerActive());
    EXPECT_EQ(run.GapText(), "00:01");

    Drive(run, window, 100);
    EXPECT_EQ(window.events,
              (Strings{"t0 play 0", "t4 ~n", "t6 play 1", "t10 ~n", "t12 play 2", "t16 ~n"}));
    // The last stop is at tick 16, but the gap still runs after the last entry; the run ends when
    // the gap does, two ticks later.
    EXPECT_EQ(window.tick, 18);
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(run.SongTimerActive());
    EXPECT_FALSE(run.GapTimerActive());
}

// One second of play makes four ticks an entry. The budget of 27 stops within the gap after tick
// 26, one tick before entry 1 would play again, so the run is still on.
TEST(TimedRun, LoopOnWrapsToTheFirstEntry) {
    TimedRun run;
    FakeWindow window(3, true);
    run.LoadTimeLimit("0", "1");
    run.StartTimedPlay(window);
    Drive(run, window, 27);
    EXPECT_EQ(window.events, (Strings{"t0 play 0", "t2 ~n", "t4 play 1", "t6 ~n", "t8 play 2",
                                      "t10 ~n", "t12 play 0", "t14 ~n", "t16 play 1", "t18 ~n",
                                      "t20 play 2", "t22 ~n", "t24 play 0", "t26 ~n"}));
    EXPECT_TRUE(run.Running());
}

// More than ten entries, so an order by text, with 10 and 11 before 2, would show.
TEST(TimedRun, TwelveEntriesPlayInNumberOrder) {
    TimedRun run;
    FakeWindow window(12);
    run.LoadTimeLimit("0", "1");
    run.StartTimedPlay(window);
    Drive(run, window, 1000);
    Strings plays;
    for (const std::string& event : window.events) {
        if (event.find("play") != std::string::npos) {
            // Drops the tick prefix, as only the order matters here: "t4 play 1" becomes "play 1".
            plays.push_back(event.substr(event.find("play")));
        }
    }
    Strings expected;
    for (int i = 0; i < 12; ++i) {
        expected.push_back("play " + std::to_string(i));
    }
    EXPECT_EQ(plays, expected);
    EXPECT_FALSE(run.Running());
}

TEST(TimedRun, LongSecondsAndLooseMinutes) {
    TimedRun run;
    FakeWindow window(1);
    run.LoadTimeLimit("0", "90");
    run.StartTimedPlay(window);
    EXPECT_EQ(run.PlayTimeText(), "00:90");
    run.SongTick(window);
    EXPECT_EQ(run.PlayTimeText(), "00:89");
    // With the tick above, 90 ticks bring the count to zero. The song timer is still on then, and
    // the 91st tick begins the gap.
    for (int i = 0; i < 89; ++i) {
        run.SongTick(window);
    }
    EXPECT_EQ(run.PlayTimeText(), "00:00");
    EXPECT_TRUE(run.SongTimerActive());
    run.SongTick(window);
    EXPECT_TRUE(run.GapTimerActive());

    TimedRun loose;
    loose.LoadTimeLimit("2x", "");
    EXPECT_EQ(loose.Count().minutes, 2);
    EXPECT_EQ(loose.Count().total, 120);
    EXPECT_EQ(loose.PlayTimeText(), "02:00");
}

TEST(TimedRun, ClicksDuringARun) {
    {
        SCOPED_TRACE("Stop during the gap ends the run");
        TimedRun run;
        FakeWindow window(3);
        run.LoadTimeLimit("0", "1");
        run.StartTimedPlay(window);
        run.SongTick(window);
        run.SongTick(window);
        ASSERT_TRUE(run.GapTimerActive());
        run.StopTimedPlay(window);
        EXPECT_FALSE(run.Running());
        EXPECT_FALSE(run.GapTimerActive());
        EXPECT_FALSE(run.SongTimerActive());
        // The first stop comes from the time running out, the second from StopTimedPlay, which
        // stops the player even during the gap. All are at t0 because the ticks were given by
        // hand.
        EXPECT_EQ(window.events, (Strings{"t0 play 0", "t0 ~n", "t0 ~n"}));
    }
    {
        SCOPED_TRACE("Timer while a run is on does nothing");
        TimedRun run;
        FakeWindow window(3);
        run.LoadTimeLimit("0", "5");
        run.StartTimedPlay(window);
        run.StartTimedPlay(window);
        EXPECT_EQ(window.events, (Strings{"t0 play 0"}));
        EXPECT_EQ(run.NextIndex(), 1u);
    }
    {
        SCOPED_TRACE("no entries, or no play time: nothing starts");
        // "abc" reads as 0, so it is refused just like a plain zero.
        for (const auto& [entries, seconds] :
             std::vector<std::pair<std::size_t, std::string>>{{0, "5"}, {3, "0"}, {3, "abc"}}) {
            TimedRun run;
            FakeWindow window(entries);
            run.LoadTimeLimit("0", seconds);
            run.StartTimedPlay(window);
            EXPECT_FALSE(run.Running());
            EXPECT_FALSE(run.SongTimerActive());
            EXPECT_TRUE(window.events.empty());
        }
    }
}

TEST(TimedRun, TimeFieldChangesTakeEffectAtOnce) {
    TimedRun run;
    FakeWindow window(2);
    run.LoadTimeLimit("0", "3");
    run.StartTimedPlay(window);
    run.SongTick(window);
    run.SongTick(window);
    EXPECT_EQ(run.PlayTimeText(), "00:01");
    run.LoadTimeLimit("0", "10");  // during the song: its countdown restarts
    EXPECT_EQ(run.PlayTimeText(), "00:10");
    // Ten ticks bring the new count to zero and the eleventh stops the song.
    for (int i = 0; i < 11; ++i) {
        run.SongTick(window);
    }
    ASSERT_TRUE(run.GapTimerActive());
    run.LoadTimeLimit("0", "3");  // during the gap: the gap takes the new time
    window.tick = 100;
    // The gap of one second would have ended at tick 102. Counting the new three seconds, it shows
    // zero at tick 103 and plays entry 1 at tick 104.
    Drive(run, window, 4);
    EXPECT_EQ(window.events, (Strings{"t0 play 0", "t0 ~n", "t104 play 1"}));
}

// Each entry counts its tags' length (3 s, none, 5 s) where they give one, and the time
// fields where not; without the box the tags count for nothing.
TEST(TimedRun, SongLengthsFromTheTags) {
    // Plays three entries with or without the tags' lengths and returns the events together with
    // the time shown as each song starts. The 40 ticks are more than the longest of these runs
    // needs.
    const auto run = [](bool tagLengths, const char* seconds) {
        TimedRun timed;
        FakeWindow window(3);
        window.tagLengths = tagLengths;
        window.tagSeconds = {{0, 3}, {2, 5}};
        timed.LoadTimeLimit("0", seconds);
        timed.StartTimedPlay(window);
        Strings shown{timed.PlayTimeText()};
        for (int i = 0; i < 40 && (timed.SongTimerActive() || timed.GapTimerActive()); ++i) {
            ++window.tick;
            const std::size_t played = window.events.size();
            if (timed.SongTimerActive()) {
                timed.SongTick(window);
            } else {
                timed.GapTick(window);
            }
            // A new event with the song timer on can only be a play, since a stop turns the gap
            // timer on.
            if (window.events.size() > played && timed.SongTimerActive()) {
                shown.push_back(timed.PlayTimeText());  // a new song's time
            }
        }
        return std::pair{window.events, shown};
    };
    EXPECT_EQ(
        run(true, "2"),
        (std::pair{Strings{"t0 play 0", "t4 ~n", "t6 play 1", "t9 ~n", "t11 play 2", "t17 ~n"},
                   Strings{"00:03", "00:02", "00:05"}}));
    EXPECT_EQ(
        run(false, "2"),
        (std::pair{Strings{"t0 play 0", "t3 ~n", "t5 play 1", "t8 ~n", "t10 play 2", "t13 ~n"},
                   Strings{"00:02", "00:02", "00:02"}}));
    // Without a play time the run goes as far as the first entry whose tags give no length.
    EXPECT_EQ(run(true, "0"), (std::pair{Strings{"t0 play 0", "t4 ~n"}, Strings{"00:03"}}));
    // Only the events are compared, because the list of times holds the text read after
    // StartTimedPlay even when nothing was started.
    EXPECT_EQ(run(false, "0").first, Strings{});
}

// A song that plays for its tags' length ends when its player ends, and the next entry
// starts at once; the entry without a length counts the time fields, ticks and gap as ever.
// The player's end means nothing to a song that counts the time fields, nor to the gap.
TEST(TimedRun, TaggedSongsFollowEachOtherWhenThePlayerEnds) {
    struct Case {
        const char* what;
        bool loop;
        std::vector<int> endsAt;  // ticks at which the player ends by itself
        Strings events;
        Strings starts;  // the time shown as each entry starts
    };
    // Entry 2 has no tag length and counts the 3 s of the time fields, so starting at tick 3 it
    // stops at tick 7. The moves at ticks 1 and 3 have no "~n" before them, because a player that
    // ended by itself is not stopped again.
    const Case cases[] = {
        {"1 s, 2 s, none",
         false,
         {1, 3},
         {"t0 play 0", "t1 play 1", "t3 play 2", "t7 ~n"},
         {"00:01", "00:02", "00:03"}},
        // Ends during the untagged song and during the gap change nothing.
        {"ends during the untagged song and the gap",
         false,
         {1, 3, 5, 8},
         {"t0 play 0", "t1 play 1", "t3 play 2", "t7 ~n"},
         {"00:01", "00:02", "00:03"}},
        // A tagged song whose player does not end is stopped a tick after its count.
        {"loop, and a player that does not end",
         true,
         {1, 3},
         {"t0 play 0", "t1 play 1", "t3 play 2", "t7 ~n", "t9 play 0", "t11 ~n"},
         {"00:01", "00:02", "00:03", "00:01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedRun run;
        FakeWindow window(3, c.loop);
        window.tagLengths = true;
        window.tagSeconds = {{0, 1}, {1, 2}};
        run.LoadTimeLimit("0", "3");
        run.StartTimedPlay(window);
        Strings starts{run.PlayTimeText()};
        // The first song has already started here, so its time is put into the list by hand and
        // the counter serves to notice later starts.
        int songStarts = run.SongStarts();
        const auto noteStart = [&] {
            if (run.SongStarts() != songStarts) {
                songStarts = run.SongStarts();
                starts.push_back(run.PlayTimeText());
            }
        };
        // The limit of 12 ends the looping case during the gap after its stop at tick 11.
        while (window.tick < 12 && (run.SongTimerActive() || run.GapTimerActive())) {
            ++window.tick;
            if (std::find(c.endsAt.begin(), c.endsAt.end(), window.tick) != c.endsAt.end()) {
                run.PlayerEnded(window);  // just before the tick
                if (run.SongStarts() != songStarts) {
                    noteStart();
                    // Ticking now would take a second from the song that has just begun: entry 2,
                    // started at tick 3, would stop at tick 6 instead of 7.
                    continue;  // the window starts the song timer afresh
                }
            }
            if (run.SongTimerActive()) {
                run.SongTick(window);
            } else if (run.GapTimerActive()) {
                run.GapTick(window);
            }
            // Catches the starts that come from the end of a gap, such as entry 0 playing again at
            // tick 9.
            noteStart();
        }
        EXPECT_EQ(window.events, c.events);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST(TimedRun, TimeFieldsLeaveASongThatCountsItsTagsLength) {
    TimedRun run;
    FakeWindow window(2);
    window.tagLengths = true;
    window.tagSeconds = {{0, 3}};
    run.LoadTimeLimit("0", "1");
    run.StartTimedPlay(window);
    // Given by hand, so the window's tick stays 0 while the count goes from 3 to 2; the stop then
    // comes at tick 3.
    run.SongTick(window);
    run.LoadTimeLimit("0", "9");
    EXPECT_EQ(run.PlayTimeText(), "00:02");
    EXPECT_EQ(run.Count().total, 2);
    Drive(run, window, 5);
    // The next entry has no length of its own: it counts the new time.
    EXPECT_EQ(window.events, (Strings{"t0 play 0", "t3 ~n", "t5 play 1"}));
    EXPECT_EQ(run.PlayTimeText(), "00:09");
}

// A started second counts as a whole one, so the count is not shorter than the song. Lengths
// beyond the range are capped at kTimeMax.
TEST(TimedRun, PlaySecondsRoundUp) {
    EXPECT_EQ(PlaySecondsFromMs(0), 0);
    EXPECT_EQ(PlaySecondsFromMs(1), 1);
    EXPECT_EQ(PlaySecondsFromMs(1000), 1);
    EXPECT_EQ(PlaySecondsFromMs(1001), 2);
    EXPECT_EQ(PlaySecondsFromMs(5500), 6);
    EXPECT_EQ(PlaySecondsFromMs(1LL << 40), kTimeMax);
}

TEST(TimedRun, ListShrinkingDuringARun) {
    {
        SCOPED_TRACE("missing positions are the end of the list");
        TimedRun run;
        FakeWindow window(3);
        run.LoadTimeLimit("0", "1");
        run.StartTimedPlay(window);
        // Entry 0 is playing and entry 1 is due next. The list is looked at again when the gap
        // ends, so the current song still plays out its time.
        window.entries = 1;
        Drive(run, window, 100);
        EXPECT_EQ(window.events, (Strings{"t0 play 0", "t2 ~n"}));
        EXPECT_FALSE(run.Running());
    }
    {
        SCOPED_TRACE("with loop on the run wraps to what is left");
        TimedRun run;
        FakeWindow window(3, true);
        run.LoadTimeLimit("0", "1");
        run.StartTimedPlay(window);
        window.entries = 1;
        Drive(run, window, 6);
        EXPECT_EQ(window.events, (Strings{"t0 play 0", "t2 ~n", "t4 play 0", "t6 ~n"}));
        // The length was 3 at the start and is taken anew when the run wraps.
        EXPECT_EQ(run.RunLength(), 1u);
    }
    {
        SCOPED_TRACE("a list emptied with loop on ends the run");
        TimedRun run;
        FakeWindow window(3, true);
        run.LoadTimeLimit("0", "1");
        run.StartTimedPlay(window);
        window.entries = 0;
        Drive(run, window, 100);
        EXPECT_EQ(window.events, (Strings{"t0 play 0", "t2 ~n"}));
        EXPECT_FALSE(run.Running());
    }
}

TEST(TimedRun, PlayTimeClearedDuringASongEndsTheRun) {
    TimedRun run;
    FakeWindow window(3);
    run.LoadTimeLimit("0", "2");
    run.StartTimedPlay(window);
    // The count drops to zero at once, but the player is stopped by the next tick. The gap then
    // passes as usual, and at tick 3 the run ends for want of a play time, even though entries are
    // left.
    run.LoadTimeLimit("0", "0");
    Drive(run, window, 100);
    EXPECT_EQ(window.events, (Strings{"t0 play 0", "t1 ~n"}));
    EXPECT_FALSE(run.Running());
    run.LoadTimeLimit("0", "2");
    run.StartTimedPlay(window);  // "Timer" works again
    EXPECT_EQ(window.events.back(), "t3 play 0");
}

}  // namespace
