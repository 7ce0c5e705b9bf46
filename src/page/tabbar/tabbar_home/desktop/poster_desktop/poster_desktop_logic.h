/*
 * Sets up the shared catalogue controller for posters, with one state object serving both state()
 * and labels().
 */
#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"

struct PosterDesktopState : LabelledCatalogueState {};

class PosterDesktopLogic : public CatalogueDesktopLogic {
public:
    explicit PosterDesktopLogic(CatalogueDesktopActions deps = {}, QObject* parent = nullptr)
        : CatalogueDesktopLogic({TemplateType::poster, 40, QStringLiteral("template_poster_label")},
                                std::move(deps), parent) {
        /* Called in the body, when m_state exists and virtual calls reach this class. */
        takeSharedChoices();
    }

    PosterDesktopState& state() override { return m_state; }
    LabelledCatalogueState* labels() override { return &m_state; }

private:
    PosterDesktopState m_state;
};
