// The bot around the win: it answers the rate-us window (after a short look, always "rate")
// and waits for the results leaderboard's climb to settle before it presses continue.
#pragma once

namespace puffapp {

class ResultsBot {
public:
    // True while the bot should do nothing else this frame.
    bool holds();
    int rateUsAnswers() const { return answers_; }

private:
    double rateUsSeenAt_ = -1;
    int answers_ = 0;
};

}  // namespace puffapp
