// The bot around the win: it answers the rate-us window after a short look ("later" the first
// time, "rate" after), waits for the results leaderboard's climb to settle before it presses
// continue, and on every second win tries the multiplier's advertisement before it takes the
// coins.
#pragma once
#include <vector>

namespace puff {
class Button;
}

namespace puffapp {

class ResultsBot {
public:
    // True while the bot should do nothing else this frame.
    bool holds();
    int rateUsAnswers() const { return answers_; }

    // A win panel opened.
    void winPanelOpened() { multiplierTried_ = false; }
    // The multiplier's rewarded button among `usable`, to press now: once a panel, after the
    // win of an even level (`levelsWon` counts the one just won; asked only once the button is
    // there, since reading it costs more than the rest). With no advertisement ready the press
    // only stops the arrow, and "no thanks" comes next. Null otherwise.
    puff::Button* multiplierChoice(const std::vector<puff::Button*>& usable, int (*levelsWon)());

private:
    double rateUsSeenAt_ = -1;
    int answers_ = 0;
    bool multiplierTried_ = false;
};

}  // namespace puffapp
