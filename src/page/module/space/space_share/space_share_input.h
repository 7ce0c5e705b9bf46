#pragma once
// The phone space homes' share-code input: the code as typed, its preview, then the receive
// sheet. onClosed (the home's quota reload) runs when that sheet closes while context lives.
#include <QObject>
#include <functional>
#include <memory>

struct SpaceActions;

namespace SpaceShareInput {
void inputShareCode(std::shared_ptr<const SpaceActions> deps, QObject* context,
                    std::function<void()> onClosed);
} // namespace SpaceShareInput
