#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string_view>

// Hands one click sound's samples to an audio output that stays open, in pieces as the
// output has room. A new click cuts the one still sounding, but never before that one's
// first piece (its attack) has gone out: a click replaced before any of it was written
// would be silent, so fast clicks give a chain of short clicks, each one heard.
class ClickFeeder {
public:
    // The samples outlive the feeder; attack and frame are in bytes (the frame is the size
    // of one sample of every channel, so no write splits a frame).
    ClickFeeder(std::string_view samples, std::size_t attack, std::size_t frame)
        : samples_(samples),
          frame_(std::max<std::size_t>(frame, 1)),
          attack_(Aligned(std::min(attack, samples.size()))) {}

    // A click: the sound from its start, after what is left of the one before.
    void Start() {
        Cut();
        if (Aligned(samples_.size()) > 0) {
            clicks_.push_back(Click{Aligned(samples_.size())});
        }
    }
    // Stops the sound after its attack.
    void Stop() { Cut(); }

    bool Pending() const { return !clicks_.empty(); }

    // Writes what the output has room for, in the clicks' order. Write takes a pointer and a
    // length and gives back how much the output took (0 or less: nothing now).
    template <typename Write>
    void Feed(std::size_t room, Write&& write) {
        while (!clicks_.empty() && room >= frame_) {
            Click& click = clicks_.front();
            const std::size_t length = Aligned(std::min(room, click.end - click.written));
            const auto taken = write(samples_.data() + click.written, length);
            if (taken <= 0) {
                return;
            }
            const std::size_t took = Aligned(std::min(static_cast<std::size_t>(taken), length));
            if (took == 0) {
                return;
            }
            if (click.written == 0) {
                ++clicksWritten_;
            }
            click.written += took;
            room -= took;
            if (click.written >= click.end) {
                clicks_.pop_front();
            }
        }
    }

    // Clicks whose sound has begun to reach the output.
    int ClicksWritten() const { return clicksWritten_; }

private:
    struct Click {
        std::size_t end;
        std::size_t written = 0;
    };

    std::size_t Aligned(std::size_t bytes) const { return bytes - bytes % frame_; }

    // The last click ends where it is, or at the end of its attack if that is still to come.
    void Cut() {
        if (clicks_.empty()) {
            return;
        }
        Click& last = clicks_.back();
        last.end = std::max(last.written, std::min(last.end, attack_));
        if (last.written >= last.end) {
            clicks_.pop_back();
        }
    }

    std::string_view samples_;
    std::size_t frame_;
    std::size_t attack_;
    std::deque<Click> clicks_;
    int clicksWritten_ = 0;
};
