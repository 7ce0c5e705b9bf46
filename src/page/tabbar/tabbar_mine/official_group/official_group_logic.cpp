#include "page/tabbar/tabbar_mine/official_group/official_group_logic.h"

#include "common/global/global.h"
#include "common/http/ui_hooks.h"
#include "common/utils/file_utils.h"

#include <QPointer>

OfficialGroupLogic::OfficialGroupLogic(MineServices services)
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
    const std::optional<QByteArray> bytes = download ? co_await download(qrUrl()) : std::nullopt;
    if (!self || m_closed)
        co_return;
    if (!bytes || bytes->isEmpty()) {
        UiHooks::toast(QStringLiteral("保存失败"));
        co_return;
    }
    co_await FileUtils::saveImageToLocalWithUint8List(*bytes, true);
}
