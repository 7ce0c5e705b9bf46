#pragma once
// Controller of the official group page ("官方交流群"): saves the group's QR code as a picture.
#include "common/base/logic.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

struct OfficialGroupState {};

class OfficialGroupLogic : public Logic {
    Q_OBJECT
public:
    explicit OfficialGroupLogic(MineActions services = MineActions::real());

    OfficialGroupState state;

    void onClose() override { m_closed = true; }

    // the QR address of the service's settings, "" before they came or when they name none
    static QString qrUrl();
    // download, then the save dialog; awaitable for tests
    QCoro::Task<void> saveQrGroup();

private:
    MineActions m_services;
    bool m_closed = false;
};
