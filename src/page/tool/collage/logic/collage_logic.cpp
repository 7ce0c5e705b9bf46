/*
 * Builds the phone page's collage document from the routed pictures and edits it afterwards.
 * onReady leads through prepareImage to initTemplateAtImage, which fills imageFiles and
 * templateEntity in the shared state. The layout, spacing and background edits then change that
 * state and finish with update(). Spacing and background edits accept a missing templateEntity,
 * which is the case until the pictures have been read.
 */
#include "page/tool/collage/logic/collage_logic.h"

#include "common/utils/color_util.h"
#include "model/collage/collage_template_helper.h"

#include <QPointer>
#include <QVariantMap>

CollageLogic::CollageLogic(CollageActions deps, CollagePageActions pageDeps)
    : CollageController(std::make_unique<CollageState>(), std::move(deps))
    , m_pageDeps(std::move(pageDeps).withDefaults()) {
    // The default is set here and not in withDefaults because it needs the controller. It captures
    // this unguarded; runExport calls it right after testing that the controller is alive, with no
    // suspension in between.
    if (!m_pageDeps.renderPng)
        m_pageDeps.renderPng = [this](QObject*, double dpr) {
            return collagePngOfSnapshot(*this, Qt::white, dpr);
        };
}

void CollageLogic::onReady() {
    CollageController::onReady();
    prepareImage();
}

void CollageLogic::prepareImage() {
    const QVariant data = deps().routeArguments().toMap().value(QStringLiteral("data"));
    // The stored type must be exactly CollagePictureList; a missing key gives an invalid QVariant,
    // which fails the same test, so the page closes with a message.
    if (data.metaType() != QMetaType::fromType<CollagePictureList>()) {
        deps().back();
        deps().toast(kReadFailed);
        return;
    }
    initTemplateAtImage(data.value<CollagePictureList>());
}

void CollageLogic::initTemplateAtImage(std::vector<FilesEntity> pictures) {
    if (pictures.empty()) {
        deps().toast(kTooFewPictures);
        deps().back();
        return;
    }
    // The layouts are looked up by picture count, so a single picture is doubled and laid out as
    // two.
    if (pictures.size() == 1)
        pictures.push_back(pictures.front());
    // The table ends at nine pictures; more get the nine-picture layouts and the rest stay out.
    if (pictures.size() > static_cast<std::size_t>(CollageTemplateHelper::kMaxPictures))
        pictures.resize(CollageTemplateHelper::kMaxPictures);

    CollageState& s = state();
    // Stored first, because the layout lookup below counts s.imageFiles and applyLayout gets a
    // pointer to it.
    s.imageFiles = std::move(pictures);
    cells.clear();
    groups.clear();
    std::vector<CollageLayoutEntity> layouts =
        CollageTemplateHelper::layoutEntitiesAtImageCount(static_cast<int>(s.imageFiles.size()));
    // An index kept from elsewhere may not exist for this picture count; the first layout is used
    // then.
    if (s.templateIndex < 0 || static_cast<std::size_t>(s.templateIndex) >= layouts.size())
        s.templateIndex = 0;
    CollageTemplateEntity doc;
    doc.layoutEntity =
        applyLayout(std::move(layouts[static_cast<std::size_t>(s.templateIndex)]), &s.imageFiles);
    // Four pictures get 750 x 750, other counts 750 x 1000; the width is 750 in both cases.
    doc.scaleEntity = s.imageFiles.size() == 4
                          ? ScaleEntity{750, 750, std::nullopt, std::nullopt, QStringLiteral("1:1")}
                          : ScaleEntity{750, 1000, std::nullopt, std::nullopt, QStringLiteral("3:4")};
    doc.padding = 0.0;
    doc.margin = 0.0;
    s.templateEntity = std::move(doc);
    update();
}

void CollageLogic::onTemplateChanged(int index) {
    CollageState& s = state();
    if (index == s.templateIndex)
        return;
    std::vector<CollageLayoutEntity> layouts =
        CollageTemplateHelper::layoutEntitiesAtImageCount(static_cast<int>(s.imageFiles.size()));
    // Tested before templateIndex is written, so an index outside the group leaves the collage as
    // it was.
    if (index < 0 || static_cast<std::size_t>(index) >= layouts.size())
        return;
    s.templateIndex = index;
    // A copy, because templateEntity is replaced below while background, ratio, padding and margin
    // have to carry over to the new document.
    const std::optional<CollageTemplateEntity> old = s.templateEntity;
    CollageTemplateEntity doc;
    doc.layoutEntity = applyLayout(std::move(layouts[static_cast<std::size_t>(index)]), &s.imageFiles);
    if (old) {
        doc.backgroundImage = old->backgroundImage;
        doc.gradient = old->gradient;
        doc.backgroundColor = old->backgroundColor;
        doc.scaleEntity = old->scaleEntity;
        doc.padding = old->padding;
        doc.margin = old->margin;
    }
    s.templateEntity = std::move(doc);
    update();
}

void CollageLogic::onLayoutChanged(double padding, double margin, double radius) {
    auto& doc = state().templateEntity;
    // An unset padding counts as 0, so reporting 0 for it is no change and dragged borders stay.
    const double current = doc ? doc->padding.value_or(0) : 0;
    if (padding != current)
        clearRecordedSizes();
    if (doc) {
        doc->padding = padding;
        doc->margin = margin;
        doc->radius = radius;
    }
    update();
}

void CollageLogic::updateTemplateScale(const ScaleEntity& scale) {
    applyScale(scale);
}

void CollageLogic::setTemplateBackgroundColor() {
    if (!deps().openColorSheet)
        return;
    // The sheet gets the current colour as an object whose "color" is null when none is set, and
    // the gradient as an array or null. Opacity is passed as 1.0 throughout, since the document
    // keeps colour strings only.
    const auto& doc = state().templateEntity;
    Json color = Json::object();
    color["color"] = doc && doc->backgroundColor ? Json(doc->backgroundColor->toStdString()) : Json(nullptr);
    color["opacity"] = 1.0;
    Json gradient = nullptr;
    if (doc && doc->gradient) {
        gradient = Json::array();
        for (const QString& c : *doc->gradient)
            gradient.push_back(Json{{"color", c.toStdString()}, {"opacity", 1.0}});
    }
    // The sheet may report after the page has gone; the QPointer turns that late result into
    // nothing.
    QPointer<CollageLogic> self(this);
    deps().openColorSheet(color, gradient, [self](const std::optional<Json>& result) {
        if (self)
            self->applyBackgroundColorResult(result);
    });
}

void CollageLogic::applyBackgroundColorResult(const std::optional<Json>& result) {
    // No result or a JSON null means the sheet closed without a choice, so the background stays.
    if (!result || result->is_null())
        return;
    auto& doc = state().templateEntity;
    if (doc) {
        const auto colorOf = [](const Json* entry) -> std::optional<QString> {
            const Json* c = entry ? json::find(*entry, "color") : nullptr;
            return c ? json::toString(*c) : std::nullopt;
        };
        // Colour and gradient are both replaced: a result without "curColor" clears the colour,
        // and one without a "curColors" array clears the gradient.
        doc->backgroundColor = colorOf(json::find(*result, "curColor"));
        doc->gradient.reset();
        if (const Json* list = json::find(*result, "curColors"); list && list->is_array()) {
            std::vector<QString> colors;
            // Entries without a readable colour are skipped. If none remains, the gradient is an
            // empty list, which gradient() treats as no gradient.
            for (const Json& entry : *list)
                if (std::optional<QString> c = colorOf(&entry))
                    colors.push_back(*c);
            doc->gradient = std::move(colors);
        }
        doc->backgroundImage.reset();
    }
    update();
}

std::optional<QGradientStops> CollageLogic::gradient(const std::optional<CollageTemplateEntity>& doc,
                                                     const QColor& fallback) {
    if (!doc || !doc->gradient || doc->gradient->empty())
        return std::nullopt;
    const std::vector<QString>& colors = *doc->gradient;
    QGradientStops stops;
    // Handled apart because the spacing below divides by size - 1, which is 0 for one colour.
    if (colors.size() == 1) { // one colour: a plain fill of it
        const QColor c = ColorUtil::hexToColor(colors.front(), fallback);
        stops << QGradientStop(0, c) << QGradientStop(1, c);
        return stops;
    }
    // Positions run from 0 to 1 inclusive: three colours land at 0, 0.5 and 1.
    for (std::size_t i = 0; i < colors.size(); ++i)
        stops << QGradientStop(static_cast<double>(i) / static_cast<double>(colors.size() - 1),
                               ColorUtil::hexToColor(colors[i], fallback));
    return stops;
}
