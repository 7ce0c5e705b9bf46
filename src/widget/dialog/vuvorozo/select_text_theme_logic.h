#pragma once
// The text theme dialog's controller: the styles of the canvas texts once, without repeats, and
// the pick (in text-area mode also the text-area template and the text-area menu).
#include "common/base/logic.h"
#include "model/vuvorozo/text_widget.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointer>
#include <vector>

class DynamicBoxLogic;

class SelectTextThemeLogic : public Logic {
public:
    static inline const QString kRecommended = QStringLiteral("推荐");
    static inline const QString kPresets = QStringLiteral("预设");
    static inline const QString kRecommendedContent = QStringLiteral("推荐主题");
    // 0: the text-area command (the pick becomes the text-area template); 1: the font theme.
    enum Mode { textAreaMode = 0, fontThemeMode = 1 };

    SelectTextThemeLogic(DynamicBoxLogic* box, int mode, QObject* parent = nullptr);

    int mode() const { return m_mode; }
    const std::vector<TextWidget>& recommended() const { return m_recommended; }
    DynamicBoxLogic* box() const { return m_box; }
    int tabIndex = 0;

    // Whether two styles give one recommendation (the size counts in text-area mode only).
    static bool isEquality(const TextWidget& a, const TextWidget& b, int mode);
    // The canvas texts' distinct styles in list order, as recommendations.
    static std::vector<TextWidget> recommendationsOf(const DynamicBoxLogic& box, int mode);

    // A pick; in text-area mode it also becomes the template and switches the editor's menu.
    TextWidget pick(TextWidget style);

private:
    QPointer<DynamicBoxLogic> m_box;
    int m_mode;
    std::vector<TextWidget> m_recommended;
};
