// The shop screen played through taps on the real template: buying on the common page at
// each price step, the refused purchase, the roulette, the epic advertisements, the
// selection frame, the entry button, the banner and the page scroller.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/shooting/BulletDamageEvent.h"
#include "game/shop/ButonNoMoneySwither.h"
#include "game/shop/ButtonSelection.h"
#include "game/shop/MaterialButtonSetter.h"
#include "game/shop/PriceData.h"
#include "game/shop/ScroolHelper.h"
#include "game/shop/ShopController.h"
#include "game/shop/ShopGridConfig.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopItemEpic.h"
#include "game/shop/ShopPageDataCammon.h"
#include "game/shop/ShopUIRescaller.h"
#include "game/shop/SkinEtryButton.h"
#include "game/shop/SkinIcon.h"
#include "game/shop/UnlockRandomAnim.h"
#include "game/storage/GamePrefs.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"
#include "platform/data/assets.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture_library.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "tests/game_shop/shop_fixture.h"

using namespace shop_test;

namespace {

// The cast result is dereferenced at once, so PageCommon must really be a ShopPageDataCammon.
ShopPageDataCammon& common(ShopController& shop) { return *dynamic_cast<ShopPageDataCammon*>(shop.PageCommon.get()); }

// Asks the grid instead of the store, so the result is what the page itself offers for unlocking.
std::vector<int> lockedIds(ShopPagesData& page) {
    std::vector<int> out;
    for (ShopItem* item : page.GridData->GetAviableToUnlock()) out.push_back(item->Id);
    return out;
}

// Counts skins, not unlocks: a skin whose stored count is above 1 still adds one.
int unlockedOn(int first, int count) {
    int n = 0;
    for (int id = first; id < first + count; ++id) n += GamePrefs::GetCurentWatchedSkin(id) >= 1;
    return n;
}

// The first usable button under `root` whose click calls `call`.
puff::Button* buttonCalling(puff::SceneObject& root, const std::string& call) {
    // Looks at the calls stored in the template, so a button is found by what it does and not by
    // its name or place. Buttons that are hidden or switched off are passed over, and null means
    // there is no match.
    std::vector<puff::Button*> buttons;
    root.getAllInChildren(buttons);
    for (puff::Button* b : buttons)
        for (auto& c : b->onClick.persistent)
            if (c.call == call && b->canBeUsed()) return b;
    return nullptr;
}

// A frame on a hidden page counts as not shown, because the whole chain of parents must be active.
bool frameShown(ShopItem& item) { return item.FrameSelection && item.FrameSelection->activeInHierarchy(); }

using ShopPages = ShopWorld;

// Checks the state the shop opens in, then changes pages through the tabs. The balance of 250
// covers the first price of 200, so the affordable look is expected.
TEST_F(ShopPages, OpeningShowsTheCommonPageWithItsPriceAndTabAboveTheBanner) {
    GamePrefs::IncreaseCoins(250);
    ShopController& shop = openShop();
    ShopPageDataCammon& page = common(shop);
    EXPECT_EQ(shop.CurentPage.get(), &page);
    EXPECT_TRUE(page.Grid->activeInHierarchy());
    EXPECT_FALSE(shop.PageRare->Grid->activeInHierarchy()) << "the other pages keep their template state";
    EXPECT_FALSE(shop.PageEpic->Grid->activeInHierarchy());
    EXPECT_TRUE(page.PageButton->IsSelected());
    EXPECT_FALSE(shop.PageRare->PageButton->IsSelected());
    EXPECT_EQ(page.CalculatedPrice, 200);
    EXPECT_EQ(page.ButonMoney->PriceNormalTxt->text(), "200");
    ASSERT_TRUE(coinButton(page));
    EXPECT_EQ(page.GridData->GetAviableItemsCount(), 9);
    for (auto& item : page.GridData->Items) {
        EXPECT_TRUE(item->IsSeted && item->IsLocked) << item->Id;
        // rfind with position 0 can match only at the start, so this tests that the sprite's name
        // begins with "icon:".
        EXPECT_EQ(item->TargetImg->sprite().rfind("icon:", 0), 0u) << "the icon is drawn from the syringe";
    }
    // Each icon is a picture of its own syringe.
    std::set<std::vector<uint8_t>> pictures;
    for (auto& item : page.GridData->Items) {
        // Asking for the sprite is what paints the icon, so the pixels can be compared although no
        // frame is drawn.
        const puff::TextureRef t = puff::TextureLibrary::sprite(item->TargetImg->sprite());
        ASSERT_TRUE(t) << item->TargetImg->sprite();
        // The set compares pixel contents. Two icons with the same picture would merge and leave
        // fewer than nine entries, even if they were separate textures.
        pictures.insert(t->pixels());
    }
    EXPECT_EQ(pictures.size(), 9u) << "nine skins, nine different icons";
    std::vector<ShopUIRescaller*> rescallers;
    shop.object().getAllInChildren(rescallers);
    ASSERT_EQ(rescallers.size(), 1u);
    // The content's bottom edge is lifted by the height of the banner, so the two do not overlap.
    EXPECT_FLOAT_EQ(rescallers[0]->Rect->offsetMin().y, 150) << "the stand-in's banner height";

    tap(*shop.PageCommon->PageButton);  // the tab of the page shown: nothing changes
    EXPECT_EQ(shop.CurentPage.get(), &page);
    // Changing the page must swap both the grid and the selected tab, for the old page as well as
    // the new one.
    tap(*shop.PageEpic->PageButton);
    EXPECT_EQ(shop.CurentPage.get(), shop.PageEpic.get());
    EXPECT_FALSE(page.Grid->activeInHierarchy());
    EXPECT_TRUE(shop.PageEpic->PageButton->IsSelected());
    EXPECT_FALSE(page.PageButton->IsSelected());
}

TEST_F(ShopPages, AnIconIsPaintedWhenFirstDrawnAndOnlyOnce) {
    puff::TextureLibrary::clear();  // forget icons painted by earlier cases in this process
    ShopController& shop = openShop();
    // The counter runs for the whole process, so the checks compare with this starting value and
    // not with zero.
    const int before = SkinIcon::DrawnCount();
    auto& items = common(shop).GridData->Items;
    ASSERT_EQ(items.size(), 9u);
    for (auto& item : items) EXPECT_EQ(item->TargetImg->sprite().rfind("icon:", 0), 0u);
    // openShop() runs frames, but nothing asks for the textures, so naming a sprite must not paint
    // it.
    EXPECT_EQ(SkinIcon::DrawnCount(), before) << "opening the shop without drawing paints nothing";
    const std::string first = items[0]->TargetImg->sprite();
    ASSERT_TRUE(puff::TextureLibrary::sprite(first));
    EXPECT_EQ(SkinIcon::DrawnCount(), before + 1) << "drawing one image paints its icon alone";
    const puff::TextureRef again = puff::TextureLibrary::sprite(first);
    EXPECT_EQ(SkinIcon::DrawnCount(), before + 1) << "a drawn icon is kept";
    for (auto& item : items) EXPECT_TRUE(puff::TextureLibrary::sprite(item->TargetImg->sprite()));
    // Nine in total and not ten: the first icon was painted above and is reused here.
    EXPECT_EQ(SkinIcon::DrawnCount(), before + 9);
    // The same texture as before, not a repainted copy.
    EXPECT_EQ(puff::TextureLibrary::sprite(first), again);
}

// Buys the whole page, checking before each purchase that the price fits the number of skins
// already unlocked.
TEST_F(ShopPages, BuyingAtEachPriceStepUntilThePageIsFull) {
    const std::vector<int> prices = {200, 300, 450, 600, 800, 1000, 1250, 1500, 2000};
    // The nine prices add up to 8100, so the balance reaches 0 only if each step charges exactly
    // its own price.
    int total = 0;
    for (int p : prices) total += p;
    GamePrefs::IncreaseCoins(total);  // exactly enough: the last purchase leaves 0
    ShopController& shop = openShop();
    ShopPageDataCammon& page = common(shop);
    std::set<int> unlocked;
    for (std::size_t k = 0; k < prices.size(); ++k) {
        SCOPED_TRACE("purchase " + std::to_string(k + 1));
        EXPECT_EQ(page.CalculatedPrice, prices[k]);
        const int before = GamePrefs::GetCoins();
        // Taken before the tap, because the winner is no longer locked afterwards.
        const std::vector<int> candidates = lockedIds(page);
        puff::Button* coin = coinButton(page);
        ASSERT_TRUE(coin);
        tap(*coin);
        // Two frames after the press began the roulette is still to finish, yet the coins are
        // already gone.
        EXPECT_EQ(GamePrefs::GetCoins(), before - prices[k]) << "paid at the press";
        // Long enough for the roulette to end and the unlock to be made.
        seconds(1.5);
        EXPECT_FALSE(page.RouletteRunning());
        // The skin that was won is also made the current one, which is how the test learns which
        // it is.
        const int won = GamePrefs::GetCurentSkin();
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), won), candidates.end()) << won;
        // insert() reports false for an id that is already in the set, so a repeated skin fails
        // here.
        EXPECT_TRUE(unlocked.insert(won).second) << "a new skin each time";
        EXPECT_EQ(unlockedOn(0, 9), static_cast<int>(k) + 1);
        EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(won), 1);
    }
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
    EXPECT_EQ(page.CalculatedPrice, ShopPageDataCammon::kNoPrice) << "nothing left to price";
    EXPECT_FALSE(coinButton(page)) << "the unaffordable look";
    EXPECT_EQ(page.ButonMoney->PriceNoMoneyTxt->text(), "-");
    GamePrefs::IncreaseCoins(5000);
    // Calls the handler directly, because the coin button is hidden on a full page and a tap could
    // not reach it.
    page.ClickedMoney();
    EXPECT_EQ(GamePrefs::GetCoins(), 5000) << "a full page sells nothing";
}

TEST_F(ShopPages, OneCoinShortThePressTakesNothing) {
    // One below the first price of 200.
    GamePrefs::IncreaseCoins(199);
    ShopController& shop = openShop();
    ShopPageDataCammon& page = common(shop);
    EXPECT_FALSE(coinButton(page));
    ASSERT_TRUE(page.ButonMoney->NoMoneyButton->activeInHierarchy());
    EXPECT_EQ(page.ButonMoney->PriceNoMoneyTxt->text(), "200");
    // The button of the unaffordable look is tapped for real, and time is given for a roulette
    // that must not start.
    tap(*page.ButonMoney->NoMoneyButton);
    seconds(1.5);
    EXPECT_EQ(GamePrefs::GetCoins(), 199);
    EXPECT_EQ(unlockedOn(0, 9), 0);
    GamePrefs::IncreaseCoins(1);
    // Refreshed explicitly, so the check does not depend on the page following the balance by
    // itself.
    page.RefreshPage();
    EXPECT_TRUE(coinButton(page)) << "a balance equal to the price is affordable";
}

// Leaves two locked items, so both the set of possible winners and the number of highlights are
// known beforehand.
TEST_F(ShopPages, TheRouletteLandsOnALockedItemSelectsItAndLightsItsFrame) {
    // Seven unlocked skins, ids 0 to 6, bring the page to its eighth price, 1500.
    for (int id = 0; id < 7; ++id) GamePrefs::AddCurentWatchedSkin(id);
    GamePrefs::SetCurentSkin(3);
    GamePrefs::IncreaseCoins(5000);
    ShopController& shop = openShop();
    ShopPageDataCammon& page = common(shop);
    EXPECT_EQ(page.CalculatedPrice, 1500) << "the eighth price";
    const std::vector<int> candidates = lockedIds(page);
    ASSERT_EQ(candidates, (std::vector<int>{7, 8}));
    tap(*coinButton(page));
    // The first press leaves 5000 - 1500 = 3500 coins, enough for another purchase, so a refused
    // second press cannot be put down to a lack of coins.
    tap(*coinButton(page));  // a second press while the roulette runs is ignored
    EXPECT_EQ(GamePrefs::GetCoins(), 3500) << "paid once";
    int highlights = 0;
    bool wasLit = false;
    // Stops when the roulette does; the limit of 120 frames, two seconds, keeps a roulette that
    // never ends from hanging the test.
    for (int f = 0; f < 120 && page.RouletteRunning(); ++f) {
        bool lit = false;
        for (auto& item : page.GridData->Items) {
            // Item 3 is the current selection, so its frame may be lit for that reason and is left
            // out of the count.
            if (!frameShown(*item) || item->Id == 3) continue;
            EXPECT_NE(std::find(candidates.begin(), candidates.end(), item->Id), candidates.end())
                << "only candidates are highlighted";
            lit = true;
        }
        // Counts changes from dark to lit. A highlight that lasts ten frames adds one, and two
        // highlights are told apart by a dark frame between them.
        highlights += lit && !wasLit;
        wasLit = lit;
        frames(1);
    }
    EXPECT_EQ(highlights, 3) << "two candidates: exactly three highlights";
    frames(2);
    const int won = GamePrefs::GetCurentSkin();
    ASSERT_TRUE(won == 7 || won == 8) << won;
    EXPECT_FALSE(itemWithId(page, won)->IsLocked);
    // The frame must have left item 3 and be on the winner alone.
    for (auto& item : page.GridData->Items) EXPECT_EQ(frameShown(*item), item->Id == won) << item->Id;
    // Eight skins are unlocked now, so the ninth price applies.
    EXPECT_EQ(page.CalculatedPrice, 2000);
}

TEST_F(ShopPages, ClosingDuringTheRouletteStillDeliversWhatWasPaid) {
    // Exactly one purchase, so the final balance of 0 shows that it was paid and not given back.
    GamePrefs::IncreaseCoins(200);
    ShopController& shop = openShop();
    tap(*coinButton(common(shop)));
    // Makes sure the shop is closed in the middle of the roulette; otherwise the test would prove
    // nothing.
    ASSERT_TRUE(common(shop).RouletteRunning());
    puff::Button* back = buttonCalling(shop.object(), "ClickedBack");
    ASSERT_TRUE(back);
    tap(*back);  // the shop and its buttons are gone after this
    frames(2);
    // The references to the shop, its page and the button must not be used from here on. The
    // remaining checks go through the static Instance and the store.
    EXPECT_FALSE(ShopController::Instance) << "the shop closed";
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
    EXPECT_EQ(unlockedOn(0, 9), 1);
    // The selected id must have exactly one unlock, so the selection and the unlock belong to the
    // same skin.
    EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(GamePrefs::GetCurentSkin()), 1) << "the unlock is the selection";
}

// Plays three advertisements for one item: two move the counter and leave it locked, the third
// unlocks and selects it. A fourth tap then has to act as a plain selection.
TEST_F(ShopPages, EpicItemCountsWatchedAdvertisementsThenUnlocksAndSelects) {
    ShopController& shop = openShop();
    tap(*shop.PageEpic->PageButton);
    auto* epic = dynamic_cast<ShopItemEpic*>(itemWithId(*shop.PageEpic, 1000));
    ASSERT_TRUE(epic);
    EXPECT_EQ(epic->SkinPrice, 3) << "the skin's advertisement count is the item's price";
    EXPECT_EQ(epic->PriceText->text(), "0/3");
    for (const char* shown : {"1/3", "2/3"}) {
        tap(epic->object());
        seconds(2);
        EXPECT_EQ(epic->PriceText->text(), shown);
        EXPECT_TRUE(epic->IsLocked);
        EXPECT_TRUE(epic->AddsBuy->activeInHierarchy());
        // -1 means that no skin has been selected yet.
        EXPECT_EQ(GamePrefs::GetCurentSkin(), -1);
    }
    tap(epic->object());
    seconds(2);
    EXPECT_FALSE(epic->IsLocked);
    EXPECT_FALSE(epic->AddsBuy->activeInHierarchy()) << "the badge is gone";
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 1000);
    EXPECT_TRUE(frameShown(*epic));
    const int watched = GamePrefs::GetCurentWatchedSkin(1000);
    // Any new advertisement would add to the log, so an unchanged number of lines shows that none
    // was requested.
    const std::size_t logged = ads->lines().size();
    tap(epic->object());  // unlocked: selects, shows no advertisement
    seconds(2);
    EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(1000), watched);
    EXPECT_EQ(ads->lines().size(), logged);
    int shown = 0;
    // Searches for the placement and its result together, so an advertisement that was shown but
    // not watched to the end does not count.
    for (const std::string& line : ads->lines())
        shown += line.find(R"("placement":"UnlockSkinEpic1000","result":"watched")") != std::string::npos;
    EXPECT_EQ(shown, 3) << "one placement per epic item, by its id";
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 1000);
}

// A watched advertisement takes the place of the payment, while the random unlock and the rise in
// price stay the same as for a purchase.
TEST_F(ShopPages, CommonPageAdvertisementGivesARandomUnlockForFree) {
    GamePrefs::IncreaseCoins(50);
    ShopController& shop = openShop();
    ShopPageDataCammon& page = common(shop);
    // Searched under the page's own Button object, because other pages have buttons with the same
    // call.
    puff::Button* ad = buttonCalling(*page.Button, "ClickedAdd");
    ASSERT_TRUE(ad);
    tap(*ad);
    // Covers the advertisement and the roulette that follows it.
    seconds(4);
    EXPECT_EQ(unlockedOn(0, 9), 1);
    EXPECT_EQ(GamePrefs::GetCoins(), 50) << "no coins taken";
    EXPECT_GE(GamePrefs::GetCurentSkin(), 0);
    EXPECT_EQ(page.CalculatedPrice, 300) << "the unlock counts for the price";

    // Skips the skin already won. Adding to it again would raise its count to 2 and break the last
    // check.
    for (int id = 0; id < 9; ++id)
        if (GamePrefs::GetCurentWatchedSkin(id) == 0) GamePrefs::AddCurentWatchedSkin(id);
    // The store was changed behind the page's back, so the items have to read it again.
    page.GridData->RefreshOll();
    tap(*ad);  // every skin unlocked: nothing happens
    seconds(4);
    // A second unlock of any skin would show up as a 2.
    for (int id = 0; id < 9; ++id) EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(id), 1) << id;
}

class ShopWithoutAds : public ShopWorld {
protected:
    // With this policy no advertisement is on offer, so nothing may be counted or unlocked.
    ShopWithoutAds() : ShopWorld(puff::AdsPolicy::None) {}
};

TEST_F(ShopWithoutAds, AdvertisementButtonsChangeNothing) {
    ShopController& shop = openShop();
    // The handlers are called directly, so the result does not depend on whether the buttons can
    // be tapped in this state.
    common(shop).ClickedAdd();
    seconds(2);
    EXPECT_EQ(unlockedOn(0, 9), 0);
    tap(*shop.PageEpic->PageButton);
    ShopItem* epic = itemWithId(*shop.PageEpic, 1000);
    epic->Clicked();
    seconds(2);
    EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(1000), 0);
    // The text is checked as well as the store, since the counter shown could move without the
    // stored one.
    EXPECT_EQ(dynamic_cast<ShopItemEpic*>(epic)->PriceText->text(), "0/3");
}

// Items 0 and 1 are unlocked and item 2 is not, which covers moving the frame, tapping the
// selected item again and tapping a locked one.
TEST_F(ShopPages, TheSelectionFrameFollowsTheTappedUnlockedItem) {
    for (int id : {0, 1}) GamePrefs::AddCurentWatchedSkin(id);
    GamePrefs::SetCurentSkin(0);
    ShopController& shop = openShop();
    ShopPageDataCammon& page = common(shop);
    ShopItem& first = *itemWithId(page, 0);
    ShopItem& second = *itemWithId(page, 1);
    ShopItem& locked = *itemWithId(page, 2);
    EXPECT_TRUE(frameShown(first));
    tap(second.object());
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 1);
    EXPECT_TRUE(frameShown(second));
    EXPECT_FALSE(frameShown(first));
    tap(second.object());  // tapped again: stays selected
    EXPECT_TRUE(frameShown(second));
    tap(locked.object());  // a locked item only reports the press
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 1);
    EXPECT_FALSE(frameShown(locked));
}

TEST_F(ShopPages, RarePageAdvertisementPaysCoinsAndUnlocksNothing) {
    ShopController& shop = openShop();
    tap(*shop.PageRare->PageButton);
    // The rare page shares its class with the common page but answers the same advertisement call
    // differently: with coins instead of an unlock.
    auto& rare = *dynamic_cast<ShopPageDataCammon*>(shop.PageRare.get());
    EXPECT_EQ(rare.CalculatedPrice, 1000);
    puff::Button* ad = buttonCalling(*rare.Button, "ClickedAdd");
    ASSERT_TRUE(ad);
    tap(*ad);
    seconds(4);
    EXPECT_EQ(GamePrefs::GetCoins(), 150);
    // The rare page's nine skins start at id 100.
    EXPECT_EQ(unlockedOn(100, 9), 0);
    // The price follows the number of unlocks, so a reward in coins leaves it alone.
    EXPECT_EQ(rare.CalculatedPrice, 1000);
}

// ------------------------------------------------------------------ the entry button

TEST_F(ShopPages, EntryButtonFollowsTheBalanceThroughTheCoinEvent) {
    std::string error;
    // A small template made in place, with only what the button needs. The "ref" resolves to the
    // Animator declared under the id "anim" on the same object.
    puff::TemplateRef t = puff::data::buildTemplate(R"({"name": "Entry", "layer": "UI", "components": [
        {"type": "RectTransform"}, {"type": "Animator", "id": "anim"},
        {"type": "AnimatorController", "fields": {"parameters": [{"name": "active", "type": 2}],
            "states": [{"name": "Idle", "clip": "Idle"}], "clips": [{"name": "Idle", "length": 1}]}},
        {"type": "SkinEtryButton", "fields": {"anim": {"ref": "anim"}}}]})",
                                                    "entry", error);
    ASSERT_TRUE(t) << error;
    auto& entry = *scene().instantiate(*t).get<SkinEtryButton>();
    // Short price lists of two and one, so that the test can use them up completely.
    auto& cheap = scene().createObject("Prices").add<PriceData>();
    cheap.Prices = {100, 200};
    auto& rare = scene().createObject("Rare").add<PriceData>();
    rare.Prices = {300};
    entry.CammonPrice = &cheap;
    entry.Rare = &rare;
    entry.SkinTemplate = shopTemplate;
    GamePrefs::IncreaseCoins(99);
    // Lets the entry button start and subscribe before the balance changes again.
    frames(2);
    EXPECT_EQ(entry.GetMinPrice(), 100);
    EXPECT_FALSE(entry.anim->getBool("active"));
    // Brings the balance to exactly 100, the lowest price. No frame runs before the check, so the
    // event alone must have updated the animator.
    GamePrefs::IncreaseCoins(1);
    EXPECT_TRUE(entry.anim->getBool("active")) << "at once, through the coin event";
    GamePrefs::AddCurentWatchedSkin(0);
    // One common skin is unlocked, so that list moves on to its second price, 200, which is still
    // below the rare page's 300.
    EXPECT_EQ(entry.GetMinPrice(), 200);
    // Adding nothing keeps the balance at 100 but raises the coin event, so the button compares
    // again, now with 200.
    GamePrefs::IncreaseCoins(0);
    EXPECT_FALSE(entry.anim->getBool("active"));
    // Nine common unlocks against two listed prices and one rare unlock against one: neither list
    // has a next price.
    for (int id = 1; id < 9; ++id) GamePrefs::AddCurentWatchedSkin(id);
    GamePrefs::AddCurentWatchedSkin(100);
    // The largest int, so a comparison with the balance comes out as not affordable unless the
    // balance is that large too.
    EXPECT_EQ(entry.GetMinPrice(), 2147483647) << "every listed price used up";
    entry.Clicked();
    frames(2);
    EXPECT_TRUE(ShopController::Instance) << "the press opens the shop";
}

// ------------------------------------------------------------------ the page scroller

class Scroller : public ShopWorld {
protected:
    // Opens the shop and finds the one pager of the common page. If an ASSERT fails here the test
    // body is skipped, so the tests can use pager without a null check.
    void SetUp() override {
        ShopController& shop = openShop();
        std::vector<UI::ScroolHelper*> all;
        shop.PageCommon->Grid->getAllInChildren(all);
        ASSERT_EQ(all.size(), 1u);
        pager = all[0];
        frames(2);
        // Two pages is what the tests count on: page 1 is both the next page and the last.
        ASSERT_EQ(pager->pagesNum, 2);
        view = centre(pager->object());
    }
    puff::Button& next() { return *pager->nextButton->get<puff::Button>(); }
    puff::Button& back() { return *pager->backButton->get<puff::Button>(); }
    // Drags by dx in four equal moves, one per frame, then lets go releaseBeyond further on. A
    // value other than 0 makes the pointer jump in the frame of the release, so it is still moving
    // when let go; 0 means it had come to rest. With dx -120 the moves are 30 each, and a
    // releaseBeyond of -40 ends 160 to the left.
    void swipe(float dx, float releaseBeyond) {
        const puff::Vec2 from = view, to = view + puff::Vec2(dx, 0);
        input->scriptTouch(0, puff::TouchPhase::Began, from);
        frames(1);
        for (int i = 1; i <= 4; ++i) {
            input->scriptTouch(0, puff::TouchPhase::Moved, from + (to - from) * (i / 4.0f));
            frames(1);
        }
        input->scriptTouch(0, puff::TouchPhase::Ended, to + puff::Vec2(releaseBeyond, 0));
        frames(1);
    }
    UI::ScroolHelper* pager = nullptr;
    puff::Vec2 view{0};
};

TEST_F(Scroller, SwipeTurnsOnePageSlowDragSnapsBackButtonsGreyAtTheEnds) {
    // The scroll values at which the two pages rest: 0 for the first and 1 for the last.
    EXPECT_EQ(pager->pos, (std::vector<float>{0, 1}));
    EXPECT_FALSE(back().interactable()) << "authored state until the first turn";
    swipe(-120, -40);  // still moving left when let go
    seconds(1);
    EXPECT_EQ(pager->curentPage, 1);
    // Exactly 1: the pager settles on the page's position and does not stop near it.
    EXPECT_FLOAT_EQ(pager->value(), 1);
    EXPECT_FALSE(next().interactable());
    EXPECT_TRUE(back().interactable());

    swipe(90, 0);  // a slow drag back, let go where it stopped: not past the half
    // Proves that the drag really moved the content; without this the return to 1 below would show
    // nothing.
    EXPECT_LT(pager->value(), 0.95f);
    seconds(2);
    EXPECT_EQ(pager->curentPage, 1);
    EXPECT_FLOAT_EQ(pager->value(), 1) << "snapped back";

    tap(next());  // greyed at the end: nothing
    // Called directly to get past the greyed button: the handler itself must also refuse to go
    // beyond the last page.
    pager->ClickNext();
    seconds(1);
    EXPECT_EQ(pager->curentPage, 1);
    EXPECT_FALSE(next().interactable());

    tap(back());
    seconds(1);
    EXPECT_EQ(pager->curentPage, 0);
    EXPECT_FLOAT_EQ(pager->value(), 0);
    EXPECT_FALSE(back().interactable());
    // Leaving the last page has to make the other button usable again.
    EXPECT_TRUE(next().interactable());
    swipe(120, 40);  // a swipe to the right on the first page: no turn
    seconds(1);
    // A swipe to the right would lead to page -1, so the pager must stay at 0.
    EXPECT_EQ(pager->curentPage, 0);
    EXPECT_FLOAT_EQ(pager->value(), 0);
}

}  // namespace

// ------------------------------------------------------------------ a level's hit-to-recolour object

namespace {

// The relay and the setter sit on the same object as the mesh, and firing the relay replaces the
// material in slot 0.
TEST_F(ShopPages, MaterialButtonSetterSwapsTheFirstMaterialWhenItsRelayFires) {
    puff::SceneObject& target = scene().createObject("Button3D");
    auto& mesh = target.add<puff::MeshRenderer>();
    const puff::MaterialRef first = puff::Material::create("red", {1, 0, 0, 1});
    const puff::MaterialRef second = puff::Material::create("trim", {0, 0, 1, 1});
    // Two slots, so the test can see that only the first is replaced.
    mesh.setSharedMaterials({first, second});
    auto& relay = target.add<BulletDamageEvent>();
    auto& setter = target.add<MaterialButtonSetter>();
    setter.newMaterial.color = {0, 1, 0, 1};
    // Lets the setter start and attach itself to the relay; the check after it shows that starting
    // alone changes nothing.
    frames(2);
    ASSERT_EQ(mesh.sharedMaterials().front(), first);
    // Fires the relay without a syringe.
    relay.Test();
    ASSERT_EQ(mesh.sharedMaterials().size(), 2u);
    // Compared by colour, because the test has no handle to the material that the setter puts in.
    EXPECT_EQ(mesh.sharedMaterials()[0]->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(mesh.sharedMaterials()[1], second) << "the other slots stay";
}

}  // namespace
