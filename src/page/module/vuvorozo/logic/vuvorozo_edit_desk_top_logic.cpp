/*
 * Opens the card editor by turning one route argument into a document and a template type in the
 * shared editor state. A space record, a catalogue template and a map are told apart by the exact
 * type stored in the variant, and a map holds either a draft or the size of a blank canvas. A
 * refused argument returns early, so initData and finishOpen run only after a branch has accepted
 * its input.
 */
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"

#include <cmath>

namespace {
// True only for exactly T; a value that could merely be converted to T does not count.
template <class T> bool holdsEditArg(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<T>();
}

// Takes whatever QVariant can turn into a number: the text "1080" gives 1080, while 0, -5, NaN,
// infinity and "abc" give nothing.
std::optional<double> positiveSize(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= 0)
        return std::nullopt;
    return d;
}
} // namespace

VuvorozoEditDeskTopLogic::VuvorozoEditDeskTopLogic(QVariant arguments, DynamicBoxActions deps,
                                                   VuvoRozoDesktopActions desk,
                                                   std::shared_ptr<VuvorozoEditDeskTopState> state,
                                                   QObject* parent)
    : VuvoRozoDesktopLogicMixin(editorStateOr(std::move(state)), std::move(arguments), std::move(deps),
                                std::move(desk), parent)
    , m_editState(std::static_pointer_cast<VuvorozoEditDeskTopState>(sharedState())) {}

void VuvorozoEditDeskTopLogic::onInit() {
    DynamicBoxLogic::onInit();
    VuvorozoEditDeskTopState& s = *m_editState;
    const QVariant& arg = routeArguments();
    if (!arg.isValid()) {
        failOpen(QStringLiteral("no argument"));
        return;
    }
    if (holdsEditArg<SpaceDetailEntity>(arg)) {
        const auto record = arg.value<SpaceDetailEntity>();
        // Checked before the state is written, so a refused record leaves it as it was.
        if (!record.structureData) {
            failOpen(QStringLiteral("space record without structureData"));
            return;
        }
        s.spaceDetail = record.copyWith();
        // A record without a type opens as a card.
        s.templateType = record.type.value_or(TemplateType::card);
        s.templateInfo = record.structureData->copyWith();
    } else if (holdsEditArg<TemplateDetailEntity>(arg)) {
        if (!openTemplateRecord(arg.value<TemplateDetailEntity>()))
            return;
    } else if (holdsEditArg<QVariantMap>(arg)) {
        const QVariantMap map = arg.toMap();
        // A missing key gives an invalid variant, which fails the type check just like a wrong
        // type.
        const QVariant type = map.value(QStringLiteral("type"));
        if (!holdsEditArg<TemplateType>(type)) {
            failOpen(QStringLiteral("map without a template type"));
            return;
        }
        // Without the key this is false, so the map is read as a blank canvas.
        const bool isDraft = map.value(QStringLiteral("isDraft")).toBool();
        if (isDraft) {
            const QVariant entity = map.value(QStringLiteral("templateEntity"));
            if (!holdsEditArg<CardTemplateEntity>(entity)) {
                failOpen(QStringLiteral("draft map without a document"));
                return;
            }
            s.templateInfo = entity.value<CardTemplateEntity>();
        } else {
            const auto w = positiveSize(map.value(QStringLiteral("width")));
            const auto h = positiveSize(map.value(QStringLiteral("height")));
            // Both sides are needed: 1080 by 0 is refused.
            if (!w || !h) {
                failOpen(QStringLiteral("blank canvas without a size"));
                return;
            }
            CardTemplateEntity doc;
            doc.width = *w;
            doc.height = *h;
            doc.backgroundColor = QStringLiteral("#FFFFFF");
            doc.backgroundOpacity = 1;
            doc.backgroundImage = QString();
            doc.gradientDegree = 0;
            s.templateInfo = std::move(doc);
        }
        // Set only once the map's document was accepted.
        s.templateType = type.value<TemplateType>();
        s.pageType = 2;
    } else {
        failOpen(QStringLiteral("argument of type %1").arg(QLatin1String(arg.typeName())));
        return;
    }
    // Needs the document and type that the branches above put in the state.
    initData();
    finishOpen();
}

VuvorozoEditDeskTopLogic& VuvorozoEditDeskTopBinding::dependencies(QVariant routeArguments,
                                                                   DynamicBoxActions deps,
                                                                   VuvoRozoDesktopActions desk) {
    // Get takes over ownership through the unique_ptr; callers only borrow the reference.
    return Get::put<VuvorozoEditDeskTopLogic>(std::make_unique<VuvorozoEditDeskTopLogic>(
        std::move(routeArguments), std::move(deps), std::move(desk)));
}
