/*
 * The catalogue controller for card templates: 40 to a page, with a label row.
 */
#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"

struct CardDesktopState : LabelledCatalogueState {};

class CardDesktopLogic : public CatalogueDesktopLogic {
public:
    explicit CardDesktopLogic(CatalogueDesktopActions deps = {}, QObject* parent = nullptr)
        : CatalogueDesktopLogic({TemplateType::card, 40, QStringLiteral("template_card_label")},
                                std::move(deps), parent) {
        /* Called here rather than in the base constructor: it goes through the virtual state(),
           which needs this class's override and a constructed m_state. */
        takeSharedChoices();
    }

    CardDesktopState& state() override { return m_state; }
    LabelledCatalogueState* labels() override { return &m_state; }

private:
    CardDesktopState m_state;
};
