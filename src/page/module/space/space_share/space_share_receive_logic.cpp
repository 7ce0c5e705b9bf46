/*
 * Backs the sheet that shows a shared item: it turns the share detail into labelled facts, plays
 * the clip of a video share and saves the share by its code. The detail is moved into the state
 * once, and the accessors read it from there. onInit settles the kind and may start a player,
 * whose ready callback can come late; onClose raises m_closed, which that callback checks before
 * it plays anything. Saving runs as a detached task that works on its own copies.
 */
#include "page/module/space/space_share/space_share_receive_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/utils/date_util.h"
#include "common/utils/int_extension.h"
#include "common/utils/string_util.h"
#include "page/module/space/api/api_space_provider.h"

#include <QPointer>
#include <cmath>

// A null deps falls back to SpaceActions::withDefaults, so a caller may leave the argument out.
SpaceShareReceiveLogic::SpaceShareReceiveLogic(SpaceShareDetailEntity detail,
                                               std::shared_ptr<const SpaceActions> deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps ? std::move(deps) : SpaceActions::withDefaults({})) {
    state.detail = std::move(detail);
}

std::optional<SpaceEnum> SpaceShareReceiveLogic::kind() const {
    return state.detail.share ? state.detail.share->type : std::nullopt;
}

// Null unless the variant holds a ShareRelation. The pointer leads into state.detail, so it must
// not be kept once shareRelation is assigned anew.
const ShareRelation* SpaceShareReceiveLogic::relation() const {
    return std::get_if<ShareRelation>(&state.detail.shareRelation);
}

const TemplateDetailEntity* SpaceShareReceiveLogic::work() const {
    return std::get_if<TemplateDetailEntity>(&state.detail.shareRelation);
}

QString SpaceShareReceiveLogic::extensionText(const QString& fileName) {
    // Only the last dot counts: "clip.final.mp4" gives "MP4", while a name without a dot or ending
    // in one gives an empty text.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toUpper();
}

QString SpaceShareReceiveLogic::durationText(std::optional<qint64> ms) {
    // Dividing by 1000.0 keeps the fraction: 1500 ms reads "1.50秒", and a missing duration reads
    // "0.00秒".
    return QString::number(double(ms.value_or(0)) / 1000.0, 'f', 2) + QStringLiteral("秒");
}

QString SpaceShareReceiveLogic::dimensionText(std::optional<double> width, std::optional<double> height) {
    // Drops the fraction without rounding, so 1080.9 becomes 1080. Missing, NaN and infinite
    // values become 0, since converting a non-finite double to an integer is undefined.
    auto whole = [](std::optional<double> v) {
        return v && std::isfinite(*v) ? qint64(std::trunc(*v)) : qint64(0);
    };
    return QString::number(whole(width)) + QLatin1Char('*') + QString::number(whole(height));
}

QString SpaceShareReceiveLogic::dateText(const std::optional<QString>& text) {
    return DateUtil::formatDateStr(text.value_or(QString()), QStringLiteral("yyyy-MM-dd HH:mm"));
}

QList<SpaceShareFact> SpaceShareReceiveLogic::facts(const SpaceShareDetailEntity& detail) {
    const std::optional<SpaceEnum> kind = detail.share ? detail.share->type : std::nullopt;
    if (!kind)
        return {};
    // The held type decides before the kind does: a template work yields its dimensions alone,
    // whatever kind the share names.
    if (const auto* w = std::get_if<TemplateDetailEntity>(&detail.shareRelation))
        return {{QStringLiteral("尺寸"), dimensionText(w->width, w->height), 29, 10}};
    const auto* r = std::get_if<ShareRelation>(&detail.shareRelation);
    if (!r)
        return {};
    const QString size = IntExtension::formatBytesSize(r->fileSize.value_or(0));
    if (*kind == SpaceEnum::space_asset_font)
        return {{QStringLiteral("格式"), QStringLiteral("TTF"), 29, 10},
                {QStringLiteral("大小"), size, 184, 10}};
    auto asDouble = [](std::optional<qint64> v) {
        return v ? std::optional<double>(double(*v)) : std::nullopt;
    };
    // The facts sit on a grid of two columns (x 29 and 184) and two rows (y 10 and 31). Three are
    // filled here; the fourth cell, 184/31, stays free for a video's duration.
    QList<SpaceShareFact> out{
        {QStringLiteral("格式"), extensionText(r->fileName.value_or(QString())), 29, 10},
        {QStringLiteral("尺寸"), dimensionText(asDouble(r->width), asDouble(r->height)), 184, 10},
        {QStringLiteral("大小"), size, 29, 31}};
    if (*kind == SpaceEnum::space_asset_video)
        out.append(SpaceShareFact{QStringLiteral("时长"), durationText(r->duration), 184, 31});
    return out;
}

void SpaceShareReceiveLogic::onInit() {
    Logic::onInit();
    // Without a kind, shareType keeps its default, space_asset_image, and the comparison below is
    // false for an empty optional.
    if (const std::optional<SpaceEnum> k = kind())
        state.shareType = *k;
    if (kind() == SpaceEnum::space_asset_video)
        initVideo();
}

void SpaceShareReceiveLogic::initVideo() {
    const ShareRelation* r = relation();
    if (!r || !r->fileUrl || r->fileUrl->isEmpty())
        return;
    const double width = double(r->width.value_or(0));
    const double height = double(r->height.value_or(0));
    // 1920 by 1080 gives about 1.78. A missing or zero side takes 16:9, which also avoids a
    // division by zero.
    const double aspect = width > 0 && height > 0 ? width / height : 16.0 / 9.0;
    state.videoController = m_deps->createVideoPlayer(StringUtil::oss(*r->fileUrl), aspect);
    if (!state.videoController)
        return;
    // The player is stored before initialize is called, so the callback finds it in the state. The
    // callback holds a QPointer because it can run after this object is destroyed.
    QPointer<SpaceShareReceiveLogic> self(this);
    state.videoController->initialize([self] {
        if (!self || self->m_closed || !self->state.videoController)
            return; // the sheet closed before the player was ready
        self->state.videoReady = true;
        self->state.videoController->play();
        self->update();
    });
}

void SpaceShareReceiveLogic::saveShare() {
    const QString code = state.detail.share ? state.detail.share->code.value_or(QString()) : QString();
    m_deps->showLoading(QStringLiteral("正在保存"));
    // save uses only the deps and code it takes by value, no member, so a sheet closed in the
    // meantime does not disturb it.
    startDetached(save(m_deps, code), QStringLiteral("share save"));
}

QCoro::Task<void> SpaceShareReceiveLogic::save(std::shared_ptr<const SpaceActions> deps, QString code) {
    const bool ok = co_await api::call(&ApiSpaceProvider::createSpaceSharesSave, std::move(code));
    if (ok)
        deps->toast(QStringLiteral("保存成功"));
    else
        deps->dismissLoading(); // the request layer's message (if any) has taken its place
}

void SpaceShareReceiveLogic::onClose() {
    // The QPointer in the ready callback does not cover a logic that is closed but not yet
    // destroyed; this flag does, and it is raised before the player is released.
    m_closed = true;
    releaseVideoPlayer(state.videoController);
    state.videoReady = false;
    Logic::onClose();
}
