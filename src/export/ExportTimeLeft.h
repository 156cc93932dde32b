// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long a running export still needs, from how far it has come in how long. Nothing is said until
// a few percent or a few seconds have gone by (the first moments set up decoders and say little about
// the rate); after that the estimate counts down with the clock and follows the measured rate
// gently, so a chunk that ends early or late does not make it jump about.

#include <optional>

namespace camdeck {

class ExportTimeLeft {
public:
    // The export's elapsed time in seconds and how much of it is done (0 to 1), taken at any pace.
    // A sample earlier than the last, or less done, is a new start (a second try after re-encoding).
    void sample(double elapsedSeconds, double fraction);
    void reset();
    // Seconds still to go, once they can be told.
    std::optional<double> secondsLeft() const { return secondsLeft_; }

private:
    std::optional<double> secondsLeft_;
    double lastElapsed_ = 0;
    double lastFraction_ = 0;
};

} // namespace camdeck
