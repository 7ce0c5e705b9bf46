#pragma once
#include "page/tabbar/phone_catalogue_logic.h"

struct CardSearchState : PhoneCatalogueState {
    TemplateType type = TemplateType::card;
    Rx<QString> searchText;   // the keyword as typed
    QString searchController; // the keyword field's text
};
