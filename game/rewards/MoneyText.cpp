/*
 * Keeps a text label equal to the stored coins by listening to the balance event from start to
 * destruction.
 */
#include "game/rewards/MoneyText.h"

#include <string>

#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/text.h"

PUFF_DEFINE(MoneyText, puff::Behaviour)

void MoneyText::describe(puff::Schema<MoneyText>& s) { s.field("text", &MoneyText::text).op("Set", &MoneyText::Set); }

void MoneyText::onStart() {
    if (!text) text = get<puff::Text>();
    // Set reads the balance itself, so this 0 never shows.
    Set(0);
    listener_ = GamePrefs::OnCoinsRefresgEvent.add([self = puff::Ref<MoneyText>(this)](int count) {
        if (self) self->Set(count);
    });
}

void MoneyText::onDestroy() {
    // An id of 0 means no listener was added.
    if (listener_) GamePrefs::OnCoinsRefresgEvent.remove(listener_);
    listener_ = 0;
}

void MoneyText::Set(int) {
    if (auto* t = text.get()) t->setText(std::to_string(GamePrefs::GetCoins()));
}
