#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The play time of a timed run, and the count of the song or gap in progress. Each number
// is kept in the signed 16-bit range.
struct TimeLimit {
    int minutes = 0;
    int seconds = 0;
    int total = 0;  // in seconds; the run's decisions look only at this
};

inline constexpr int kTimeMax = 32767;
inline constexpr int kTimeMin = -32768;

// What a time field holds before the user types in it.
inline constexpr std::string_view kNoPlayTime = "00";

// The number a time field stands for: the decimal number at the start of the text (0 when it
// does not start with one; leading blanks and a sign are allowed), rounded to the nearest
// whole number with halves to the even neighbour: "2x" is 2, "2.5" is 2, "3.5" is 4. Numbers
// beyond the 16-bit range give its nearest end.
int TimeFieldNumber(std::string_view text);

// The play time from the minutes and seconds fields. A total beyond the 16-bit range is
// capped to its end (32767 s, about nine hours): the seconds are brought down (or up) so that
// the total fits, and minutes above 546 become 546:07 (-546:-08 below -546).
TimeLimit LoadTimeLimit(std::string_view minutesText, std::string_view secondsText);

// Minutes, ":", seconds, each at least two digits, a minus sign before the digits: "00:89",
// "-05:00", "546:07".
std::string FormatTimeLimit(const TimeLimit& limit);

// One second down: 01:00 becomes 00:59.
void CountdownStep(TimeLimit& limit);

// The "Loop" label's text colour is the loop switch; the settings file stores that colour.
inline constexpr int kLoopOnColour = 255;       // red
inline constexpr int kLoopOffColour = 8421504;  // grey
// Red becomes grey and grey red; any other colour (a hand-edited setting) stays.
int ToggleLoopColour(int colour);
inline bool LoopIsOn(int colour) {
    return colour == kLoopOnColour;
}

// What a timed run asks of the main window.
class TimedRunHost {
public:
    virtual ~TimedRunHost() = default;
    // The number of playlist entries now.
    virtual std::size_t EntryCount() const = 0;
    virtual bool LoopOn() const = 0;
    // Select the entry in both lists and play it as a double-click on it does.
    virtual void PlayEntry(std::size_t index) = 0;
    // Send the next-song keys ("~n") to the player; failures are not reported.
    virtual void StopPlayer() = 0;
    // Each entry plays for the length its tags give, where they give one.
    virtual bool SongLengthsFromTags() const { return false; }
    // The play time of the entry from its tags, fade included, in whole seconds.
    virtual std::optional<int> EntryPlaySeconds(std::size_t /*index*/) { return std::nullopt; }
};

// Whole seconds for a play time in milliseconds: rounded up, so that no song is cut short,
// and kept within the count's range.
int PlaySecondsFromMs(long long ms);

// The timed run through the playlist: the window calls these from its timer ticks and
// clicks, then shows the texts and runs the timers that the getters report.
class TimedRun {
public:
    // Either time field changed (also once after the settings are restored). During a song
    // this restarts its countdown from the new time, unless the song plays for its tags'
    // length; during the gap the gap takes it.
    void LoadTimeLimit(std::string minutesText, std::string secondsText);

    void StartTimedPlay(TimedRunHost& host);  // "Timer" button; nothing while a run is on
    void StopTimedPlay(TimedRunHost& host);   // "Stop" button
    // Starts the entry at the next position, or ends or wraps the run at the end of the list.
    // Positions beyond the list as it is now (entries deleted during the run) count as its
    // end. No entries or a play time of 00:00 ends the run without playing. With the song
    // lengths from the tags, an entry whose tags give a length counts that instead, and the
    // play time of 00:00 ends the run only at an entry whose tags give none.
    void PlayNextEntry(TimedRunHost& host);
    void SongTick(TimedRunHost& host);  // each second of a song
    void GapTick(TimedRunHost& host);   // each second of the gap between songs
    // The player of the song in progress has ended by itself. A song that plays for its tags'
    // length is then over, and the next entry starts at once, with no gap; one that counts
    // the time fields goes on counting. A player that does not end within a tick after its
    // count is stopped, and the gap follows, as for any song.
    void PlayerEnded(TimedRunHost& host);

    bool Running() const { return running_; }  // a song or a gap is in progress
    bool SongTimerActive() const { return songTimer_; }
    bool GapTimerActive() const { return gapTimer_; }
    // The play time, and during a song the time left ("00:00" at first).
    const std::string& PlayTimeText() const { return playTimeText_; }
    const std::string& GapText() const { return gapText_; }  // the gap count, never shown
    std::size_t NextIndex() const { return nextIndex_; }
    std::size_t RunLength() const { return runLength_; }  // the entries of this run
    const TimeLimit& Count() const { return count_; }
    // Raised at each song's start, so that the window starts the song timer afresh.
    int SongStarts() const { return songStarts_; }

private:
    void ReloadTime();

    std::string minutesText_{kNoPlayTime};
    std::string secondsText_{kNoPlayTime};
    TimeLimit count_;
    std::string playTimeText_ = "00:00";
    std::string gapText_ = "00:00";
    std::size_t runLength_ = 0;
    std::size_t nextIndex_ = 0;
    bool running_ = false;
    bool songFromTags_ = false;  // the song in progress counts its tags' length
    bool songTimer_ = false;
    bool gapTimer_ = false;
    int songStarts_ = 0;
};
