/*
 * Sets up the shared catalogue controller for songs, keeping its own state object.
 */
#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"

struct SongDesktopState : CatalogueDesktopState {};

class SongDesktopLogic : public CatalogueDesktopLogic {
public:
    explicit SongDesktopLogic(CatalogueDesktopActions deps = {}, QObject* parent = nullptr)
        : CatalogueDesktopLogic({TemplateType::song, 30, QString()}, std::move(deps), parent) {
        /* Runs after m_state is built, when state() resolves to this class. */
        takeSharedChoices();
    }

    SongDesktopState& state() override { return m_state; }

private:
    SongDesktopState m_state;
};
