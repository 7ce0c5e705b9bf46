/*
 * Resolves the QR address from the global settings, fetches the picture through the injected
 * download action and hands the bytes to the save helper.
 */
#include "page/tabbar/tabbar_mine/official_group/official_group_logic.h"

#include "common/global/global.h"
#include "common/http/ui_hooks.h"
#include "common/utils/file_utils.h"

#include <QPointer>

OfficialGroupLogic::OfficialGroupLogic(MineActions services)
    : m_services(std::move(services)) {}

QString OfficialGroupLogic::qrUrl() {
    if (!Global::settingConfig || !Global::settingConfig->officialGroup)
        return QString();
    return Global::settingConfig->officialGroup->qrUrl.value_or(QString());
}

QCoro::Task<void> OfficialGroupLogic::saveQrGroup() {
    QPointer<OfficialGroupLogic> self(this);
    const auto download = m_services.downloadBytes;
    // the storage permission is always granted on the desktop
    std::optional<QByteArray> bytes;
    if (download) {
        const QString url = qrUrl();
        bytes = co_await download(url);
    }
    // self is tested before m_closed, because the logic may be gone after the download.
    if (!self || m_closed)
        co_return;
    // A missing download action ends here too, since bytes was never filled.
    if (!bytes || bytes->isEmpty()) {
        UiHooks::toast(QStringLiteral("保存失败"));
        co_return;
    }
    co_await FileUtils::saveImageToLocalWithUint8List(*bytes, true);
}
