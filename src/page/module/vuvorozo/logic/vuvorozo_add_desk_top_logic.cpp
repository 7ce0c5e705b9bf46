/*
 * Opens the template authoring editor from its route argument, sends the editor's template
 * commands to coroutines, and picks the tutorial video for the template's type. The argument's
 * stored type decides the way in: a TemplateType starts a new template, a TemplateDetailEntity
 * loads an existing one. Both ways meet in finishOpen and then ask for the tag lists, while any
 * other argument ends in failOpen.
 */
#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"

#include "common/base/task_guard.h"
#include "common/utils/string_util.h"
#include "common/utils/url_launcher.h"

// The state goes through the base and is read back from sharedState(), so both work on one object.
// The static cast does no run-time check and relies on the base holding this state type.
VuvorozoAddDeskTopLogic::VuvorozoAddDeskTopLogic(QVariant arguments, DynamicBoxActions deps,
                                                 VuvoRozoDesktopActions desk,
                                                 std::shared_ptr<VuvorozoAddDeskTopState> state,
                                                 QObject* parent)
    : VuvoRozoDesktopLogicMixin(editorStateOr(std::move(state)), std::move(arguments), std::move(deps),
                                std::move(desk), parent)
    , m_addState(std::static_pointer_cast<VuvorozoAddDeskTopState>(sharedState())) {}

void VuvorozoAddDeskTopLogic::onInit() {
    DynamicBoxLogic::onInit();
    VuvorozoAddDeskTopState& s = *m_addState;
    const QVariant& arg = routeArguments();
    // Compares the exact stored type without converting, so a plain int is refused.
    if (arg.metaType() == QMetaType::fromType<TemplateType>()) {
        // A new template keeps the 1000 × 1000 document and its scale of 1 until the page lays
        // the canvas out.
        s.templateType = arg.value<TemplateType>();
    } else if (arg.metaType() == QMetaType::fromType<TemplateDetailEntity>()) {
        const auto record = arg.value<TemplateDetailEntity>();
        // On false neither finishOpen nor the tag request runs.
        if (!openTemplateRecord(record))
            return;
        s.templateName = record.title.value_or(QString());
        s.templateDescription = record.description.value_or(QString());
        initData();
    } else {
        failOpen(arg.isValid() ? QStringLiteral("argument of type %1").arg(QLatin1String(arg.typeName()))
                               : QStringLiteral("no argument"));
        return;
    }
    finishOpen();
    // Not awaited: onInit returns while the lists are still loading.
    startDetached(getFilterList(), QStringLiteral("template tags"));
}

void VuvorozoAddDeskTopLogic::templateCommand(TemplateCommand command) {
    switch (command) {
    case TemplateCommand::create:
        startDetached(createTemplates(), QStringLiteral("submit template"));
        break;
    case TemplateCommand::copy:
        startDetached(copyTemplates(), QStringLiteral("copy template"));
        break;
    case TemplateCommand::remove:
        startDetached(deleteTemplates(), QStringLiteral("delete template"));
        break;
    }
}

QString VuvorozoAddDeskTopLogic::courseAddress(TemplateType type) {
    // Card and poster share one video; all other types get the song video.
    const bool card = type == TemplateType::card || type == TemplateType::poster;
    return StringUtil::ossApp(card ? QStringLiteral("/videos/card_edit_course_pc.mp4")
                                   : QStringLiteral("/videos/song_edit_course_pc.mp4"));
}

void VuvorozoAddDeskTopLogic::toVideoCourse() {
    const QString address = courseAddress(m_addState->effectiveType());
    // A refused launch is only logged.
    if (!saveServices().launchUrl(QUrl(address)))
        qInfo("Could not launch %s", qPrintable(address));
}

VuvorozoAddDeskTopLogic& VuvorozoAddDeskTopBinding::dependencies(QVariant routeArguments,
                                                                 DynamicBoxActions deps,
                                                                 VuvoRozoDesktopActions desk) {
    // The unique_ptr hands ownership to Get; callers only borrow the reference.
    return Get::put<VuvorozoAddDeskTopLogic>(std::make_unique<VuvorozoAddDeskTopLogic>(
        std::move(routeArguments), std::move(deps), std::move(desk)));
}
