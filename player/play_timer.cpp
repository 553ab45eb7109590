#include "play_timer.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int Clamp16(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, kTimeMin, kTimeMax));
}

// Pads the digits, not the sign: -5 gives "-05". Widening first keeps the negation from
// overflowing.
std::string TwoDigits(int value) {
    std::string digits = std::to_string(value < 0 ? -static_cast<std::int64_t>(value) : value);
    if (digits.size() < 2) {
        digits.insert(0, "0");
    }
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

// Reads the leading number and ignores what follows it; text without digits gives 0. Halves round
// to the even number: "2.5" gives 2, "3.5" gives 4, "2.51" gives 3.
int TimeFieldNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Whole part, saturating well beyond the 16-bit range so that long digit runs are safe.
    constexpr std::int64_t kSaturated = 1'000'000;
    std::int64_t whole = 0;
    while (i < text.size() && IsDigit(text[i])) {
        whole = std::min(kSaturated, whole * 10 + (text[i] - '0'));
        ++i;
    }
    // The fraction decides the rounding only: below, at or above one half.
    int fractionVersusHalf = -1;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && IsDigit(text[i])) {
            const char first = text[i++];
            bool restNonZero = false;
            while (i < text.size() && IsDigit(text[i])) {
                restNonZero = restNonZero || text[i] != '0';
                ++i;
            }
            if (first > '5' || (first == '5' && restNonZero)) {
                fractionVersusHalf = 1;
            } else if (first == '5') {
                fractionVersusHalf = 0;
            }
        }
    }
    if (fractionVersusHalf > 0 || (fractionVersusHalf == 0 && whole % 2 == 1)) {
        ++whole;
    }
    return Clamp16(negative ? -whole : whole);
}

// Seconds of 60 or more are not carried into minutes: "2" and "90" stay 2 and 90, total 210, shown
// as "02:90". Out of range, minutes are limited first and seconds take the remainder, so total
// lands exactly on the limit.
TimeLimit LoadTimeLimit(std::string_view minutesText, std::string_view secondsText) {
    TimeLimit limit;
    limit.minutes = TimeFieldNumber(minutesText);
    limit.seconds = TimeFieldNumber(secondsText);
    const std::int64_t total = std::int64_t{limit.minutes} * 60 + limit.seconds;
    if (total > kTimeMax) {
        if (limit.minutes > kTimeMax / 60) {
            limit.minutes = kTimeMax / 60;
        }
        limit.seconds = kTimeMax - limit.minutes * 60;
    } else if (total < kTimeMin) {
        if (limit.minutes < kTimeMin / 60) {
            limit.minutes = kTimeMin / 60;
        }
        limit.seconds = kTimeMin - limit.minutes * 60;
    }
    limit.total = limit.minutes * 60 + limit.seconds;
    return limit;
}

std::string FormatTimeLimit(const TimeLimit& limit) {
    return TwoDigits(limit.minutes) + ":" + TwoDigits(limit.seconds);
}

// Borrows a minute when the seconds are used up: 1:00 becomes 0:60, then 0:59, as total goes from
// 60 to 59.
void CountdownStep(TimeLimit& limit) {
    if (limit.seconds == 0 && limit.minutes > 0) {
        --limit.minutes;
        limit.seconds = 60;
    }
    // Only reached with time left, so neither number can leave the 16-bit range.
    --limit.total;
    --limit.seconds;
}

int ToggleLoopColour(int colour) {
    if (colour == kLoopOnColour) {
        return kLoopOffColour;
    }
    if (colour == kLoopOffColour) {
        return kLoopOnColour;
    }
    return colour;
}

// Rounds up, so a started second counts whole: 1000 ms gives 1, 1001 ms gives 2. Negative lengths
// give 0.
int PlaySecondsFromMs(long long ms) {
    return static_cast<int>(std::clamp<long long>((ms + 999) / 1000, 0, kTimeMax));
}

void TimedRun::LoadTimeLimit(std::string minutesText, std::string secondsText) {
    minutesText_ = std::move(minutesText);
    secondsText_ = std::move(secondsText);
    // The running count stays as it is; the stored texts take effect when PlayNextEntry reloads
    // them.
    if (songTimer_ && songFromTags_) {
        return;  // the time fields are for the songs whose tags give no length
    }
    ReloadTime();
}

void TimedRun::ReloadTime() {
    count_ = ::LoadTimeLimit(minutesText_, secondsText_);
    playTimeText_ = FormatTimeLimit(count_);
}

void TimedRun::StartTimedPlay(TimedRunHost& host) {
    if (running_) {
        return;
    }
    nextIndex_ = 0;
    // Entries added later are not reached in this pass; a loop takes the new count.
    runLength_ = host.EntryCount();
    PlayNextEntry(host);
}

// nextIndex_ is kept, which lets SongTick stop the player here and still go on to the following
// entry.
void TimedRun::StopTimedPlay(TimedRunHost& host) {
    running_ = false;
    songFromTags_ = false;
    gapTimer_ = false;
    songTimer_ = false;
    host.StopPlayer();
}

void TimedRun::PlayNextEntry(TimedRunHost& host) {
    ReloadTime();
    songFromTags_ = false;
    const bool tagLengths = host.SongLengthsFromTags();
    const bool noPlayTime = count_.minutes == 0 && count_.seconds == 0;
    if (runLength_ == 0 || (noPlayTime && !tagLengths)) {
        // Also when reached from the gap: the run is over, so "Timer" works again.
        running_ = false;
        return;
    }
    running_ = true;
    const std::size_t available = host.EntryCount();
    if (nextIndex_ >= runLength_ || nextIndex_ >= available) {
        if (!host.LoopOn()) {
            running_ = false;
            return;
        }
        runLength_ = available;
        nextIndex_ = 0;
        if (runLength_ == 0) {
            running_ = false;
            return;
        }
    }
    if (tagLengths) {
        if (const std::optional<int> seconds = host.EntryPlaySeconds(nextIndex_)) {
            count_ = TimeLimit{*seconds / 60, *seconds % 60, *seconds};
            playTimeText_ = FormatTimeLimit(count_);
            songFromTags_ = true;
        } else if (noPlayTime) {
            running_ = false;
            return;
        }
    }
    host.PlayEntry(nextIndex_);
    // The count runs even when the player was still busy and started nothing.
    songTimer_ = true;
    ++songStarts_;
    ++nextIndex_;
}

void TimedRun::PlayerEnded(TimedRunHost& host) {
    if (!songTimer_ || !songFromTags_) {
        return;
    }
    songTimer_ = false;
    PlayNextEntry(host);
}

void TimedRun::SongTick(TimedRunHost& host) {
    if (count_.total <= 0) {
        StopTimedPlay(host);  // the gap counts the time fields' changes again
        // A one-second gap: the first GapTick counts it to zero, the second starts the next entry.
        // These fields are set after StopTimedPlay because it clears the flags.
        count_ = TimeLimit{0, 1, 1};
        gapText_ = FormatTimeLimit(count_);
        gapTimer_ = true;
        songTimer_ = false;
        running_ = true;
        return;
    }
    CountdownStep(count_);
    playTimeText_ = FormatTimeLimit(count_);
}

void TimedRun::GapTick(TimedRunHost& host) {
    if (count_.total <= 0) {
        PlayNextEntry(host);
        // Cleared even if PlayNextEntry ended the run, so no gap stays active.
        gapTimer_ = false;
        return;
    }
    CountdownStep(count_);
    gapText_ = FormatTimeLimit(count_);
}
