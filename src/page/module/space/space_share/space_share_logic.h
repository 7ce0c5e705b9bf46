#pragma once
// The share page of one item: its codes, newest first, a validity for new codes, and copying
// and deleting a code. The service decides the expiry; the page only reads it.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "page/module/space/space_home/space_deps.h"

#include <QDateTime>
#include <QList>
#include <memory>

struct SpaceShareState {
    QList<int> validDays{1, 7, 30, 365};
    int validIndex = 0;
    Rx<bool> isValidOpen{false};
    QList<SpaceShareEntity> shareList;
    SpaceEnum spaceEnum = SpaceEnum::space_asset_image;
    qint64 relationId = 0;
};

class SpaceShareLogic : public Logic {
    Q_OBJECT
public:
    SpaceShareLogic(SpaceEnum kind, qint64 relationId, std::shared_ptr<const SpaceActions> deps = {},
                    QObject* parent = nullptr);

    SpaceShareState state;

    // Whether the code may still be used at now; an unreadable expiry is past.
    static bool isValid(const SpaceShareEntity& share, const QDateTime& now);
    // "有效期至 2026-12-15 13:20" (the date part empty when it cannot be read).
    static QString expiryText(const SpaceShareEntity& share);
    int chosenDays() const { return state.validDays.value(state.validIndex, 1); }

    void onInit() override;
    void getShareList();
    // The validity row: opens the choices, or closes them when they show.
    void openValidDialog();
    void chooseValid(int index);
    // The choices were closed from outside (a tap elsewhere).
    void validClosed();
    void createShareCode();
    void copyShareCode(int index);
    void deleteShareCode(int index);

private:
    QCoro::Task<void> loadList(std::shared_ptr<const SpaceActions> deps);
    QCoro::Task<void> create(std::shared_ptr<const SpaceActions> deps, int days);
    QCoro::Task<void> remove(std::shared_ptr<const SpaceActions> deps, SpaceShareEntity share);

    std::shared_ptr<const SpaceActions> m_deps;
};
