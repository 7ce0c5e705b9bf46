#pragma once
// The card editor's controller: opens a space card, a catalogue template, a restored draft or a
// blank canvas, by route argument.
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include <QPointer>

class SaverProgressLogic;

class VuvorozoEditDeskTopLogic : public VuvoRozoDesktopLogicMixin {
    Q_OBJECT
public:
    explicit VuvorozoEditDeskTopLogic(QVariant arguments, DynamicBoxActions deps = {},
                                      VuvoRozoDesktopActions desk = {},
                                      std::shared_ptr<VuvorozoEditDeskTopState> state = nullptr,
                                      QObject* parent = nullptr);

    VuvorozoEditDeskTopState& state() { return *m_editState; }

    void onInit() override;

    static inline const QString kSaving = QStringLiteral("保存草稿中");
    static inline const QString kSaved = QStringLiteral("保存草稿成功");
    static inline const QString kExportedTo = QStringLiteral("图片已导出至 ");

    // The export menu: the two exports (a video for a card with a video) keep it open, the
    // draft entries close it; "另存草稿" only for a space record with an id.
    void saveDraftDialog(QObject* anchor) override;
    std::vector<ExportMenuEntry> exportMenuEntries();
    // The PNG of the card at its own size (×1.5 for super definition) through the save dialog.
    QCoro::Task<void> exportImage(bool superDefinition = false);
    // Saves the card into the template space: a new item, or over the space record it came
    // from. A second save while one runs is ignored.
    QCoro::Task<void> saveDraft(bool isNewDraft = false, bool isQuit = false);
    bool isSaving() const { return m_saving; }
    // The back button: asks to save when the card changed.
    void onWillPop() override;
    // The video export of a card with a video (asks for the length, then the export dialog).
    QCoro::Task<void> toSyntheticVideo(bool superDefinition = false);

private:
    QCoro::Task<void> leaveAfterAsking();

    std::shared_ptr<VuvorozoEditDeskTopState> m_editState;
    bool m_saving = false;
};

// Registers the card editor's controller for the route being opened.
struct VuvorozoEditDeskTopBinding {
    static VuvorozoEditDeskTopLogic& dependencies(QVariant routeArguments, DynamicBoxActions deps = {},
                                                  VuvoRozoDesktopActions desk = {});
};
