// The analytics bridge: every progression and advertisement-funnel report of the game goes
// through here, in the game's own event vocabulary, to the ads and analytics SDK.
#pragma once
#include <string>

#include "platform/core/object.h"

class ClickInvoke final : public puff::Behaviour {
    PUFF_TYPE(ClickInvoke)
public:
    static inline puff::Ref<ClickInvoke> Instance;

    bool IsRetry = false;

    void LevelStarted();
    void LevelPassed();
    void LevelFilled(float Place);
    void SendPlatformStarted(const std::string& Place);
    void SendPlatformFinished(const std::string& Place);
    void ShopVisitEvent();
    void ShopActionEvent(const std::string& data);
    void RVClickedEvent(const std::string& Place, int ready);
    void RVClickedEvent(const std::string& Place, int ready, int level);
    void RVWatchedEvent(const std::string& Place);
    void RVWatchedEvent(const std::string& Place, int Level);
    void RVImpresionEvent(const std::string& Place, int level);
    void OnLevelLoaded();

    static void describe(puff::Schema<ClickInvoke>& s);

protected:
    void onCreate() override;
    void onStart() override;
};
