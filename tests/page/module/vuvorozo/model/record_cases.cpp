/*
 * Holds the JSON tables for reading and writing the card family's records. Each row names its
 * record with the exact string that record_io::readAndWrite() compares against; a misspelt name
 * ends there as "unknown record". The meaning of a row's third field depends on its table: the
 * full written text, the key to look at, or the place where reading fails. Only the reading rules
 * fill the fourth. The expected texts are compact JSON, so spacing, key order and number form are
 * part of them.
 */
#include "record_cases.h"

namespace {
// What a TextWidget read from {} writes back. The text, element and text area rows all embed it,
// so a changed default is edited once here and shows in all three. Values with a fraction type
// keep their .0 (fontSize 13.0), while editNo and editLines are integers and have none. The
// adjacent raw strings join with nothing between them, so each piece must carry its own comma.
const char* kTextDefault =
    R"({"content":null,"fontColor":null,"fontOpacity":1.0,"gradient":null,"gradientDegree":0.0,"fontSize":13.0,)"
    R"("fontFamily":null,"fontUrl":null,"fontFileName":null,"fontItalic":false,"fontBold":false,"fontStrokeWidth":0.0,)"
    R"("fontStrokeColor":null,"fontStrokeOpacity":1.0,"fontStrokeGradient":null,"fontStrokeGradientDegree":0.0,)"
    R"("fontStrokeShader":null,"textDecoration":"none","textAlign":"left","lineHeight":0.0,"letterSpacing":0.0,)"
    R"("textAxis":"horizontal","fontShadow":null,"fontShader":null,"enableImport":false,"enableEditRect":false,)"
    R"("editNo":1,"editWidth":0.0,"editLines":1,"editInterval":0.0,"enableFill":true,"curvature":0.0,)"
    R"("baseCurvatureWidth":null,"baseCurvatureHeight":null,"imgLocalFile":null,"strokeImgLocalFile":null})";
} // namespace

// Fills gradient, widgets and textAreas at once, with little more than the required keys. The
// empty textWidget in the text area cannot be dropped: strictFailuresCases() shows that an area
// without one fails to read. Both text widgets take their values from the defaults.
const char* kSharingDoc =
    R"({"width":10,"height":10,"gradient":["#000000"],"widgets":[{"id":1,"type":"text","textWidget":{}}],)"
    R"("textAreas":[{"startX":0,"startY":0,"endX":1,"endY":1,"textWidget":{}}]})";
// The null keys are written out, as in the expected texts below. readAndWrite() knows no menu
// record, so this text stands apart from the tables.
const char* kMenuCanvas = R"({"menuType":"canvas","menuName":null,"menuIcon":null})";

// Sparse input against the complete text written back. Keys absent from the input appear as null
// or with their default, and whole numbers in double fields gain .0, so width 1000 becomes 1000.0.
// The font shadow row needs a color because that record cannot be read without one; an image
// shadow can, and writes null. TemplateEntity passes colorIds through as [1,2.0], while
// TemplateDetailEntity turns them into integers, [1,2]. The text area starts at 300 and ends at
// 100, and the corners are not swapped. A new field in a record has to be added to its row at the
// position where it is written.
std::vector<RecordCase> canonicalWritesCases() {
    return {
        {"document", "CardTemplateEntity", QByteArray(R"({"width":1000,"height":1000})"),
         QByteArray(
             R"({"width":1000.0,"height":1000.0,"backgroundColor":"#ffffff","backgroundOpacity":1.0,)"
             R"("backgroundImage":null,"gradient":null,"gradientDegree":0.0,"widgets":[],"textAreas":null,)"
             R"("imgLocalFile":null})")},
        {"text", "TextWidget", QByteArray("{}"), QByteArray(kTextDefault)},
        {"element", "Widgets", QByteArray(R"({"id":1,"type":"text","textWidget":{}})"),
         (QByteArray(R"({"id":1,"type":"text","textWidget":)") + kTextDefault +
          R"(,"imageWidget":null,"shapeWidget":null,"videoWidget":null,"x":0.0,"y":0.0,"width":0.0,)"
          R"("height":0.0,"rotationAngle":0.0,"flipX":false,"flipY":false,"fixedSize":true,"cornerPoint":null,)"
          R"("opacity":1.0,"isQuickEdit":false,"isLock":false,"isEnable":true,"clipPath":null,"clipPathId":null})")},
        {"image", "ImageWidget", QByteArray("{}"),
         QByteArray(R"({"imgUrl":null,"width":null,"height":null,"dx":null,"dy":null,"rotationAngle":null,)"
                    R"("borderWidth":null,"borderColor":null,"borderOpacity":1.0,"shadowColor":null,)"
                    R"("shadowOffsetX":null,"shadowOffsetY":null,"sigmaX":0.0,"sigmaY":0.0,"opacity":1.0,)"
                    R"("imageShadows":null,"imgLocalFile":null})")},
        {"image shadow", "ImageShadow", QByteArray("{}"),
         QByteArray(R"({"color":null,"opacity":1.0,"offsetX":0.0,"offsetY":0.0,"blurRadius":0.0})")},
        {"font shadow", "FontShadow", QByteArray(R"({"color":"#000000"})"),
         QByteArray(R"({"color":"#000000","opacity":1.0,"offsetX":0.0,"offsetY":0.0,"blurRadius":0.0})")},
        {"shape", "ShapeWidget", QByteArray("{}"),
         QByteArray(R"({"imgUrl":null,"width":null,"height":null,"color":null,"opacity":1.0,"gradient":null,)"
                    R"("opacityList":null,"gradientDegree":0.0,"centerSlice":null,"imgLocalFile":null})")},
        {"video", "VideoWidget", QByteArray("{}"),
         QByteArray(
             R"({"videoUrl":null,"duration":0.0,"volume":1.0,"width":0.0,"height":0.0,"orientation":0.0,)"
             R"("hasAudio":true,"videoLocalFile":null,"isLoop":true,"minTrim":0.0,"maxTrim":1.0,)"
             R"("cacheMinCrop":[0.0,0.0],"cacheMaxCrop":[1.0,1.0]})")},
        {"text area", "TextArea",
         QByteArray(R"({"startX":300,"startY":400,"endX":100,"endY":200,"textWidget":{}})"),
         (QByteArray(R"({"startX":300.0,"startY":400.0,"endX":100.0,"endY":200.0,"textWidget":)") +
          kTextDefault + "}")},
        {"stats", "StatsEntity", QByteArray("{}"),
         QByteArray(R"({"templateCount":null,"templateSize":null,"cardCount":null,"cardSize":null,)"
                    R"("songCount":null,"songSize":null,"posterCount":null,"posterSize":null})")},
        {"space item", "SpaceEntity", QByteArray(R"({"id":5,"type":"poster","width":750})"),
         QByteArray(
             R"({"id":5,"userId":null,"type":"poster","collectionId":null,"title":null,)"
             R"("thumbnailUrl":null,"width":750.0,"height":null,"status":null,"createdAt":null,"updatedAt":null})")},
        {"space detail", "SpaceDetailEntity", QByteArray(R"({"id":9})"),
         QByteArray(
             R"({"structureData":null,"id":9,"userId":null,"type":null,"collectionId":null,"title":null,)"
             R"("thumbnailUrl":null,"status":null,"createdAt":null,"updatedAt":null})")},
        {"template item keeps tag arrays", "TemplateEntity",
         QByteArray(R"({"colorIds":[1,2.0],"labels":[{"id":3}]})"),
         QByteArray(
             R"({"id":null,"type":null,"colorIds":[1,2.0],"colors":null,"styleIds":null,"styles":null,)"
             R"("ratioIds":null,"ratios":null,"labelIds":null,"labels":[{"id":3}],"isFavorite":null,)"
             R"("title":null,"description":null,"thumbnailUrl":null,"width":null,"height":null,)"
             R"("createdAt":null,"updatedAt":null})")},
        {"template detail", "TemplateDetailEntity",
         QByteArray(R"({"colorIds":[1,2.0],"type":"search","structureData":null})"),
         QByteArray(
             R"({"id":null,"userId":null,"type":"search","colorIds":[1,2],"colors":null,"styleIds":null,)"
             R"("styles":null,"ratioIds":null,"ratios":null,"labelIds":null,"labels":null,"title":null,)"
             R"("thumbnailUrl":null,"status":null,"isFavorite":null,"description":null,"width":null,)"
             R"("height":null,"createdAt":null,"updatedAt":null,"structureData":null})")},
    };
}

// Each row reads the input, then looks at one key (third) and its written value (fourth). Integer
// fields cut the fraction: 12.7 gives 12, 1024.9 gives 1024. A null may turn into the default, as
// with backgroundColor and textAlign, but an empty textDecoration stays empty and does not become
// "none". A cornerPoint list may hold more than four pairs. The element text in
// canonicalWritesCases() has no isMoveSelect key, so the null expected for it stands for a flag
// that is not written, even though the input sets it to true.
std::vector<RecordCase> readingRulesCases() {
    return {
        {"detail tags are tag records", "TemplateDetailEntity",
         QByteArray(R"({"labels":[{"id":3.0,"name":"a"}]})"), "labels",
         QByteArray(
             R"([{"id":3,"resource":null,"parentId":null,"name":"a","value":null,"coverUrl":null,"createdAt":null,"updatedAt":null}])")},
        {"null colour reads white", "CardTemplateEntity",
         QByteArray(R"({"width":1,"height":1,"backgroundColor":null,"gradient":["#000000","#ffffff"]})"),
         "backgroundColor", QByteArray(R"("#ffffff")")},
        {"id truncated", "Widgets", QByteArray(R"({"id":12.7})"), "id", QByteArray("12")},
        {"no type is image", "Widgets", QByteArray(R"({"id":1})"), "type", QByteArray(R"("image")")},
        {"corner pairs are doubles", "Widgets",
         QByteArray(R"({"id":1,"cornerPoint":[[0,0],[10,0],[10,10],[0,10],[5,5]]})"), "cornerPoint",
         QByteArray("[[0.0,0.0],[10.0,0.0],[10.0,10.0],[0.0,10.0],[5.0,5.0]]")},
        {"flags not from json", "Widgets",
         QByteArray(R"({"id":1,"isMoveSelect":true,"isBatchEditSelect":true})"), "isMoveSelect",
         QByteArray("null")},
        {"editLines int", "TextWidget", QByteArray(R"({"editLines":2.0})"), "editLines", QByteArray("2")},
        {"null align is left", "TextWidget", QByteArray(R"({"textAlign":null})"), "textAlign",
         QByteArray(R"("left")")},
        {"vertical axis", "TextWidget", QByteArray(R"({"textAxis":"vertical"})"), "textAxis",
         QByteArray(R"("vertical")")},
        {"empty decoration kept", "TextWidget", QByteArray(R"({"textDecoration":""})"), "textDecoration",
         QByteArray(R"("")")},
        {"curvature width null", "TextWidget", QByteArray(R"({"baseCurvatureWidth":null})"),
         "baseCurvatureWidth", QByteArray("null")},
        {"crop to doubles", "VideoWidget", QByteArray(R"({"cacheMinCrop":[0,0.25]})"), "cacheMinCrop",
         QByteArray("[0.0,0.25]")},
        {"shadow with only colour", "FontShadow", QByteArray(R"({"color":"#123456"})"), "opacity",
         QByteArray("1.0")},
        {"detail without card", "TemplateDetailEntity", QByteArray("{}"), "structureData",
         QByteArray("null")},
        {"fraction dropped", "StatsEntity", QByteArray(R"({"cardSize":1024.9})"), "cardSize",
         QByteArray("1024")},
    };
}

// Input that must fail, with the place of the failure as a path from the record being read.
// Indexes start at 0: in widgets[1].id the first element is fine and the second lacks its id. A
// broken tag is reported as a whole, labels[0], without the inner key. The first row also gives
// the reason after a colon. Types are not converted: "1" is no width and 1 is no bool. Names are
// matched by case, so "Vertical" fails where "vertical" reads. 1e12 does not fit a 32-bit int. A
// null width fails, unlike the null backgroundColor accepted in readingRulesCases().
std::vector<RecordCase> strictFailuresCases() {
    return {
        {"no height", "CardTemplateEntity", QByteArray(R"({"width":1})"), "height: required"},
        {"null width", "CardTemplateEntity", QByteArray(R"({"width":null,"height":1})"), "width"},
        {"width as text", "CardTemplateEntity", QByteArray(R"({"width":"1","height":1})"), "width"},
        {"widgets object", "CardTemplateEntity", QByteArray(R"({"width":1,"height":1,"widgets":{}})"),
         "widgets"},
        {"element without id", "CardTemplateEntity",
         QByteArray(R"({"width":1,"height":1,"widgets":[{"id":1},{"type":"text"}]})"), "widgets[1].id"},
        {"group type", "CardTemplateEntity",
         QByteArray(R"({"width":1,"height":1,"widgets":[{"id":1,"type":"group"}]})"), "widgets[0].type"},
        {"shadow without colour", "CardTemplateEntity",
         QByteArray(
             R"({"width":1,"height":1,"widgets":[{"id":1,"type":"text","textWidget":{"fontShadow":[{}]}}]})"),
         "widgets[0].textWidget.fontShadow[0].color"},
        {"bad text area", "CardTemplateEntity",
         QByteArray(R"({"width":1,"height":1,"textAreas":[{"startX":0,"startY":0,"endX":1,"endY":1}]})"),
         "textAreas[0].textWidget"},
        {"align start", "TextWidget", QByteArray(R"({"textAlign":"start"})"), "textAlign"},
        {"axis case", "TextWidget", QByteArray(R"({"textAxis":"Vertical"})"), "textAxis"},
        {"editNo out of range", "TextWidget", QByteArray(R"({"editNo":1e12})"), "editNo"},
        {"bool as number", "Widgets", QByteArray(R"({"id":1,"isLock":1})"), "isLock"},
        {"corner point text", "Widgets", QByteArray(R"({"id":1,"cornerPoint":[[0,"a"]]})"),
         "cornerPoint[0][1]"},
        {"clipPath numbers", "Widgets", QByteArray(R"({"id":1,"clipPath":[1]})"), "clipPath[0]"},
        {"image shadows object", "ImageWidget", QByteArray(R"({"imageShadows":{}})"), "imageShadows"},
        {"detail card without width", "TemplateDetailEntity", QByteArray(R"({"structureData":{"height":1}})"),
         "structureData.width"},
        {"template type video", "TemplateDetailEntity", QByteArray(R"({"type":"video"})"), "type"},
        {"tag not an object", "TemplateDetailEntity", QByteArray(R"({"colors":[1]})"), "colors[0]"},
        {"tag of wrong type", "TemplateDetailEntity", QByteArray(R"({"labels":[{"id":"x"}]})"), "labels[0]"},
        {"list item type", "TemplateEntity", QByteArray(R"({"type":"video"})"), "type"},
        {"list item ids text", "TemplateEntity", QByteArray(R"({"colorIds":"1"})"), "colorIds"},
        {"space item type", "SpaceEntity", QByteArray(R"({"type":"Card"})"), "type"},
        {"space card", "SpaceDetailEntity", QByteArray(R"({"structureData":[]})"), "structureData"},
        {"stats text", "StatsEntity", QByteArray(R"({"cardCount":"3"})"), "cardCount"},
    };
}
