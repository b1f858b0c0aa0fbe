// Reports that a rewarded-advertisement offer is on screen.
#pragma once
#include <string>

#include "platform/core/object.h"

class ImpresionSents final : public puff::Behaviour {
    PUFF_TYPE(ImpresionSents)
public:
    std::string Place;
    int LevelDiferences = 0;
    bool SentOneTimePerLevel = false;
    void Sent();
    static void describe(puff::Schema<ImpresionSents>& s);

protected:
    void onCreate() override {
        if (SentOneTimePerLevel) Sent();
    }
    void onEnable() override {
        if (!SentOneTimePerLevel) Sent();
    }
};

// A press on an advertisement button while no rewarded advertisement is ready.
class AdNotReadyClicked final : public puff::Behaviour {
    PUFF_TYPE(AdNotReadyClicked)
public:
    std::string Place;
    int LevelDiferences = 0;
    void Clicked();
    static void describe(puff::Schema<AdNotReadyClicked>& s);

protected:
    void onCreate() override;
};
