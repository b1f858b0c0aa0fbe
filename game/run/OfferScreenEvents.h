// "An offer screen is open": a screen shown before the run that the start panel's hint must
// not sit under (the power-up offer). The screen calls Opened() when it shows and Closed()
// when it goes (also when it is destroyed while open); listeners (the start hint) hear it
// through the two signals, which outlive scenes, so a listener removes itself when it is
// destroyed. OpenCount() tells a listener made while a screen is already open.
#pragma once
#include "platform/core/signal.h"

struct OfferScreenEvents {
    static inline puff::Signal<> WasOpened;
    static inline puff::Signal<> WasClosed;

    static void Opened() {
        ++open_;
        WasOpened.raise();
    }
    static void Closed() {
        if (open_ > 0) --open_;
        WasClosed.raise();
    }
    static int OpenCount() { return open_; }

private:
    static inline int open_ = 0;
};
