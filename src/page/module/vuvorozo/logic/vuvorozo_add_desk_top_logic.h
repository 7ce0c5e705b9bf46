#pragma once
// The template authoring editor's controller: a new template of a type, or an existing one.
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

class VuvorozoAddDeskTopLogic : public VuvoRozoDesktopLogicMixin {
    Q_OBJECT
public:
    explicit VuvorozoAddDeskTopLogic(QVariant arguments, DynamicBoxActions deps = {},
                                     VuvoRozoDesktopActions desk = {},
                                     std::shared_ptr<VuvorozoAddDeskTopState> state = nullptr,
                                     QObject* parent = nullptr);

    VuvorozoAddDeskTopState& state() { return *m_addState; }

    void onInit() override;
    // The authoring tutorial video of the template's type.
    void toVideoCourse() override;
    static QString courseAddress(TemplateType type);

    // The four tag lists at once; an existing template's choices are selected.
    QCoro::Task<void> getFilterList();
    // "提交模板": media upload, then the cover (none for an unchanged existing template), then
    // saveData.
    QCoro::Task<void> createTemplates();
    QCoro::Task<void> saveData(QString title, std::optional<QString> thumbnailUrl = std::nullopt);
    QCoro::Task<void> deleteTemplates();
    QCoro::Task<void> copyTemplates();
    // "提交模板", "复制模板" and "删除模板".
    void templateCommand(TemplateCommand command) override;
    // Leaves at once when saved since the last change (or never changed), else asks.
    void onWillPop() override;
    // A save or copy went through and nothing changed since.
    bool isSavedNow() const;
    // The values sent for this template: the four id lists ([0] for a family without a choice).
    TemplateBody templateBody(QString title, QString thumbnailUrl, TemplateType type) const;

private:
    QCoro::Task<void> leaveAfterAsking();
    void markSaved();

    std::shared_ptr<VuvorozoAddDeskTopState> m_addState;
    quint64 m_savedSerial = 0;
    bool m_submitting = false;
};

struct VuvorozoAddDeskTopBinding {
    static VuvorozoAddDeskTopLogic& dependencies(QVariant routeArguments, DynamicBoxActions deps = {},
                                                 VuvoRozoDesktopActions desk = {});
};
