// The level loader: turns the stored level number into level content, survives scene
// reloads, and raises OnLoaded shortly after the level is in place.
#pragma once
#include <string>
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/template.h"

class LevelManager final : public puff::Behaviour {
    PUFF_TYPE(LevelManager)
public:
    static inline puff::Ref<LevelManager> Instance;
    // Why the last level request could not be loaded (empty once one loads): the headless
    // runner reports it as an error, not as a lost level.
    static inline std::string LoadFailure;
    // Set by a window played by a person: the splash then stays up at least its least time
    // (FirstSplashSeconds for the first one of the session, SplashSeconds after that) unless a
    // press skips it. Headless, recorded and screenshot runs never wait for it.
    static inline bool HoldSplash = false;

    bool AutoInit = true;
    bool InitNeededLevel = false;
    int neededLevel = 0;
    int CountLevel = 30;
    puff::TemplateRef curentObj;
    puff::Event OnLoaded;
    int OldLoadedLevel = -10;
    puff::Ref<puff::SceneObject> Splash;
    // Real seconds the splash stays up at least, when held (see HoldSplash).
    float FirstSplashSeconds = 0;
    float SplashSeconds = 0;

    void Init();
    void EnableSplashEarlier();
    void SetLoaded();

    // The template number for a stored level number: (level mod count) + 1.
    static int TemplateNumber(int level, int count);

    static void describe(puff::Schema<LevelManager>& s);

protected:
    void onCreate() override;

private:
    void creationSteps();
    void Place(const puff::TemplateRef& t);
    puff::Routine WaitUntilFinish(int number, long request);
    puff::Routine HoldSplashThenLoaded(double until);
    void showSplash();
    void finishLoaded();
    double splashShownAt_ = 0;  // real seconds when the splash now up went up
    int splashes_ = 0;          // splashes shown this session
    bool holding_ = false;
    int loadedNumber_ = -10;  // template number that curentObj holds
    long request_ = 0;        // the newest load request; older ones place nothing
};
