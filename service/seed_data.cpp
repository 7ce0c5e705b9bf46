/*
 * Fills a new database with demo content: tags, a library of fonts, masks, textures, text effects
 * and materials, and a set of card, song and poster templates with covers. ensure() runs the steps
 * in a fixed order, because later ones look up tags by name and use font keys, mask ids and
 * pictures that earlier ones leave in members. A mark in seed_state keeps a finished step from
 * running again. Pictures are painted by the helpers here from fixed formulas, so a run needs no
 * image files. The constructor also serves two of the packed fonts over HTTP.
 */
#include "service/seed_data.h"

#include "service/account_store.h"
#include "service/object_store.h"
#include "service/sample_clip.h"
#include "service/seed_covers.h"
#include "service/service_app.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cmath>
#include <functional>

namespace mivora::service {

// The order matters: the font route in the constructor takes entry 0 as the regular face and entry
// 1 as the bold one. The title doubles as the key of m_fontKeys and m_families and as the family
// name written into documents, and the tag value has to exist among the asset_font tags or tagId()
// throws.
const SeedData::FontSource SeedData::kFonts[] = {
    {"LXGWWenKai-Regular.ttf", "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf", "霞鹜文楷",
     "手写", true},
    {"LXGWWenKai-Bold.ttf", "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Bold.ttf", "霞鹜文楷粗体",
     "手写", false},
    {"SmileySans-Oblique.ttf", "/usr/share/fonts/truetype/smiley-sans/SmileySans-Oblique.ttf", "得意黑",
     "黑体", true},
    {"DroidSansFallbackFull.ttf", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
     "Droid Sans Fallback", "黑体", false},
};

namespace {

// Each template gets a block of 1000 ids above this base. The first template starts at
// 1700000001000, and its first element is 1700000001001.
constexpr int64_t kIdBase = 1700000000000; // element ids look like the editor's epoch milliseconds

QColor colorOf(const std::string& hex) {
    return QColor(QString::fromStdString(hex));
}

// Encodes in memory, so the store receives finished bytes and no temporary file is needed.
std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Builds a gradient whose ends touch the rectangle's outline whatever the angle, so the first and
// last colours are reached at its edges or corners rather than somewhere inside or beyond them.
QLinearGradient gradientFor(const QRectF& r, const std::vector<std::string>& colors, double degrees) {
    // 0 degrees runs left to right, 90 top to bottom, like the card document.
    const double rad = degrees * M_PI / 180.0;
    const QPointF c = r.center();
    // Half the rectangle's extent along the gradient's direction. For 256 x 256 at 45 degrees it
    // is about 181, which makes d (128, 128), so the gradient runs from corner to corner. For 540
    // x 720 at 90 degrees it is 360, the full height from the centre both ways.
    const double half = 0.5 * (std::fabs(std::cos(rad)) * r.width() + std::fabs(std::sin(rad)) * r.height());
    const QPointF d(std::cos(rad) * half, std::sin(rad) * half);
    QLinearGradient g(c - d, c + d);
    // Spreads the stops evenly: three colours land at 0, 0.5 and 1. A single colour is put at 0,
    // since the general formula would divide by zero.
    for (size_t i = 0; i < colors.size(); ++i)
        g.setColorAt(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1), colorOf(colors[i]));
    return g;
}

// Paints a gradient with one of four light overlays. The pattern number also turns the gradient,
// by 30 degrees a step from 60, so pattern 4 repeats the bubbles of pattern 0 but at 180 degrees.
// Steps are integer divisions of the size, so both sides must be at least 10 or a loop would not
// advance; the smallest side asked for here is 450.
QImage backgroundPicture(int w, int h, const std::vector<std::string>& colors, int pattern) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), gradientFor(image.rect(), colors, 60 + 30 * pattern));
    p.setPen(Qt::NoPen);
    // White at 46 of 255, about 18 percent, lets the gradient show through the overlay.
    const QColor light(255, 255, 255, 46);
    switch (pattern % 4) {
    case 0: // bubbles
        // The remainders scatter the bubbles without a random source, so the same arguments give
        // the same picture. Bubble 1 sits at 37 percent of the width and 61 percent of the height
        // with a radius of 0.10 w; radii range from 0.04 w to 0.16 w.
        for (int i = 0; i < 14; ++i) {
            const double r = (0.04 + 0.03 * ((i * 7) % 5)) * w;
            p.setBrush(light);
            p.drawEllipse(QPointF(((i * 37) % 100) / 100.0 * w, ((i * 61) % 100) / 100.0 * h), r, r);
        }
        break;
    case 1: // diagonal bands
        // Each band shifts right by h on its way down, so the first must start h to the left of
        // the picture or the lower left corner would stay bare. Bands are w / 12 wide at a
        // distance of w / 6, which leaves gaps about as wide as the bands.
        for (int i = -h; i < w; i += w / 6) {
            QPainterPath band;
            band.moveTo(i, 0);
            band.lineTo(i + w / 12.0, 0);
            band.lineTo(i + w / 12.0 + h, h);
            band.lineTo(i + h, h);
            band.closeSubpath();
            p.fillPath(band, light);
        }
        break;
    case 2: { // soft glow and rings
        QRadialGradient glow(QPointF(w * 0.7, h * 0.3), w * 0.6);
        glow.setColorAt(0, QColor(255, 255, 255, 120));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(image.rect(), glow);
        p.setBrush(Qt::NoBrush);
        // The rings are outlines, so they need the pen that was switched off above. Their radii
        // grow from 0.08 w to 0.4 w around one point, and the outer ones run off the picture.
        p.setPen(QPen(light, w / 80.0));
        for (int i = 1; i < 6; ++i)
            p.drawEllipse(QPointF(w * 0.2, h * 0.85), i * w * 0.08, i * w * 0.08);
        break;
    }
    default: // dots grid
        p.setBrush(light);
        // Starting at half a step centres the grid: at a width of 720 the dots sit at 36, 108 and
        // so on up to 684, ten in a row.
        for (int y = h / 20; y < h; y += h / 10)
            for (int x = w / 20; x < w; x += w / 10)
                p.drawEllipse(QPointF(x, y), w / 90.0, w / 90.0);
    }
    return image;
}

// Paints a 256 x 256 swatch, used both as a text texture and as the cover of a text effect. The
// pattern turns the gradient by 45 degrees a step, and odd patterns get stronger dots.
QImage texturePicture(const std::vector<std::string>& colors, int pattern) {
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), gradientFor(image.rect(), colors, 45.0 * pattern));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, pattern % 2 ? 70 : 40));
    for (int i = 0; i < 40; ++i) {
        // Radii run from 3 to 11. As 53 and 97 share no factor with 256, the 40 dots have distinct
        // columns and distinct rows.
        const double r = 3 + (i * 13) % 9;
        p.drawEllipse(QPointF((i * 53) % 256, (i * 97) % 256), r, r);
    }
    return image;
}

// A picture with transparent corners for the nine-patch frame; the middle stretches.
QImage framePicture(const std::string& color) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 235));
    p.setPen(QPen(colorOf(color), 8));
    // The 8 pixel pen straddles the outline, so the border covers 2 to 118 and stays inside the
    // 120 pixel picture.
    p.drawRoundedRect(QRectF(6, 6, 108, 108), 28, 28);
    p.setBrush(colorOf(color));
    p.setPen(Qt::NoPen);
    // With radius 7 the dots cover 15 to 29 and 91 to 105 on both axes. That keeps them clear of
    // the 30 to 90 middle that createTemplates names as centerSlice; larger dots would reach into
    // the part that stretches.
    for (const QPointF& c : {QPointF(22, 22), QPointF(98, 22), QPointF(22, 98), QPointF(98, 98)})
        p.drawEllipse(c, 7, 7);
    return image;
}

// Paints one of four shapes on a transparent 240 x 240 picture, filled with the colour and
// outlined in white. The kind wraps at 4, so callers can pass a running number such as the
// template index.
QImage stickerPicture(int kind, const std::string& color) {
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 8));
    p.setBrush(colorOf(color));
    QPainterPath path;
    switch (kind % 4) {
    case 0: // star
        // Ten points 36 degrees apart, alternating between radius 105 and 45, make five tips. The
        // angle starts at minus 90 degrees, so the first tip is at the top, at (120, 15).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 45 : 105, a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(120 + r * std::cos(a), 120 + r * std::sin(a));
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        path.closeSubpath();
        break;
    case 1: // heart
        path.moveTo(120, 210);
        path.cubicTo(50, 160, 10, 120, 10, 75);
        path.cubicTo(10, 35, 45, 12, 78, 12);
        path.cubicTo(100, 12, 114, 26, 120, 42);
        path.cubicTo(126, 26, 140, 12, 162, 12);
        path.cubicTo(195, 12, 230, 35, 230, 75);
        path.cubicTo(230, 120, 190, 160, 120, 210);
        break;
    case 2: // speech bubble
        path.addRoundedRect(QRectF(14, 24, 212, 150), 40, 40);
        // The tail begins at y 170, inside the bubble that ends at 174, so the two shapes overlap.
        // simplified() then merges them into one outline; otherwise the white pen would also draw
        // the seam between them.
        path.moveTo(70, 170);
        path.lineTo(56, 226);
        path.lineTo(120, 172);
        path = path.simplified();
        break;
    default: // flower
        // The petals' centres are 55 from the middle and 55 from each other while their radius is
        // 50, so neighbours overlap and are merged into one outline as well.
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            path.addEllipse(QPointF(120 + 55 * std::cos(a), 120 + 55 * std::sin(a)), 50, 50);
        }
        path = path.simplified();
        break;
    }
    p.drawPath(path);
    return image;
}

// ---- card documents: every key written, doubles as doubles ----

Json textDefaults() {
    // Numbers are written as 1.0 rather than 1, so they parse as floating point and are dumped
    // with the decimal point again. Callers assign to keys that already exist here, which keeps
    // the key order; a key missing from this text would be appended at the end.
    return Json::parse(
        R"({"content":null,"fontColor":null,"fontOpacity":1.0,"gradient":null,"gradientDegree":0.0,
"fontSize":13.0,"fontFamily":null,"fontUrl":null,"fontFileName":null,"fontItalic":false,"fontBold":false,
"fontStrokeWidth":0.0,"fontStrokeColor":null,"fontStrokeOpacity":1.0,"fontStrokeGradient":null,
"fontStrokeGradientDegree":0.0,"fontStrokeShader":null,"textDecoration":"none","textAlign":"left",
"lineHeight":0.0,"letterSpacing":0.0,"textAxis":"horizontal","fontShadow":null,"fontShader":null,
"enableImport":false,"enableEditRect":false,"editNo":1,"editWidth":0.0,"editLines":1,"editInterval":0.0,
"enableFill":true,"curvature":0.0,"baseCurvatureWidth":null,"baseCurvatureHeight":null,"imgLocalFile":null,
"strokeImgLocalFile":null})");
}
Json imageDefaults() {
    return Json::parse(R"({"imgUrl":null,"width":null,"height":null,"dx":null,"dy":null,"rotationAngle":null,
"borderWidth":null,"borderColor":null,"borderOpacity":1.0,"shadowColor":null,"shadowOffsetX":null,
"shadowOffsetY":null,"sigmaX":0.0,"sigmaY":0.0,"opacity":1.0,"imageShadows":null,"imgLocalFile":null})");
}
Json shapeDefaults() {
    return Json::parse(
        R"({"imgUrl":null,"width":null,"height":null,"color":null,"opacity":1.0,"gradient":null,
"opacityList":null,"gradientDegree":0.0,"centerSlice":null,"imgLocalFile":null})");
}
Json videoDefaults() {
    return Json::parse(
        R"({"videoUrl":null,"duration":0.0,"volume":1.0,"width":0.0,"height":0.0,"orientation":0.0,
"hasAudio":true,"videoLocalFile":null,"isLoop":true,"minTrim":0.0,"maxTrim":1.0,"cacheMinCrop":[0.0,0.0],
"cacheMaxCrop":[1.0,1.0]})");
}
Json widgetDefaults() {
    // The four payload keys start as null, and element() fills in one of them to go with the type.
    return Json::parse(R"({"id":0,"type":"image","textWidget":null,"imageWidget":null,"shapeWidget":null,
"videoWidget":null,"x":0.0,"y":0.0,"width":0.0,"height":0.0,"rotationAngle":0.0,"flipX":false,"flipY":false,
"fixedSize":true,"cornerPoint":null,"opacity":1.0,"isQuickEdit":false,"isLock":false,"isEnable":true,
"clipPath":null,"clipPathId":null})");
}

Json strings(std::initializer_list<std::string> items) {
    Json out = Json::array();
    for (const auto& s : items)
        out.push_back(s);
    return out;
}

// Returns one shadow entry. Texts and pictures hold shadows in arrays, so callers wrap one or more
// of these in Json::array, as the neon effect does with two.
Json shadow(const std::string& color, double opacity, double dx, double dy, double blur) {
    Json s = Json::object();
    s["color"] = color;
    s["opacity"] = opacity;
    s["offsetX"] = dx;
    s["offsetY"] = dy;
    s["blurRadius"] = blur;
    return s;
}

// Places a payload in a full widget record. The payload key must be spelled as in
// widgetDefaults(), or the payload would land under a new key and the real one would stay null.
// Position and size are in document units, the same as the document's width and height.
Json element(int64_t id, const char* type, const char* payloadKey, Json payload, double x, double y, double w,
             double h) {
    Json e = widgetDefaults();
    e["id"] = id;
    e["type"] = type;
    e[payloadKey] = std::move(payload);
    e["x"] = x;
    e["y"] = y;
    e["width"] = w;
    e["height"] = h;
    return e;
}

struct Palette {
    std::string name;
    // Must hold at least two colours, because createTemplates reads entries 0 and 1 without a
    // check.
    std::vector<std::string> background;
    std::string ink, accent, light;
};

// One catalogue template as the seed describes it.
struct TemplateSeed {
    // The four tags are names that createTags must have inserted: colour, ratio and style under
    // their own families, the label under one built from the type, such as template_song_label. An
    // unknown name makes tagId() throw and the templates step fail.
    std::string type, title, description, colorTag, ratioTag, styleTag, labelTag;
    double width, height;
    // The palette is an index into the palettes of createTemplates, wrapped at their count. The
    // pattern picks the overlay of backgroundPicture, and the template's photo uses the next one.
    int palette, pattern;
    std::vector<std::string> lines; // title, subtitle, body lines
    bool video = false;
};

} // namespace

// Registers the font route at construction, so the server must exist by then and this object must
// live as long as the server can call the handler.
SeedData::SeedData(ServiceApp& app)
    : m_app(app) {
    // The two theme faces the client downloads at start-up are the library's regular and bold faces.
    app.server().Get(R"(/app_assets/fonts/(HarmonyOS_Sans_SC_Medium|HarmonyOS_Sans_SC_Bold)\.zip)",
                     [this](const HttpRequest& req, HttpResponse& res) {
                         const FontSource& font =
                             req.matches[1].str() == "HarmonyOS_Sans_SC_Bold" ? kFonts[1] : kFonts[0];
                         // The key is built by the same rule as in createLibrary, so the route
                         // needs no seeded state in memory and also works on a start where the
                         // library step is skipped. For the regular face it is the prefix followed
                         // by LXGWWenKai-Regular.zip.
                         const std::string key =
                             kFontKeyPrefix +
                             QFileInfo(QString::fromUtf8(font.file)).completeBaseName().toStdString() +
                             ".zip";
                         m_app.sendStoredObject(key, "application/zip", res);
                     });
}

// A step counts as finished once a row with its name exists, whatever its date.
bool SeedData::done(const char* step) {
    auto q = m_app.db().query("SELECT 1 FROM seed_state WHERE name = ?");
    q.bind(1, step);
    return q.next();
}

// Runs inside the same write as the step it marks. A step that throws never gets here, so it has
// no mark and is tried again on the next start.
void SeedData::markDone(const char* step) {
    auto q = m_app.db().query("INSERT OR REPLACE INTO seed_state (name, created_at) VALUES (?, ?)");
    q.bind(1, step).bind(2, m_now);
    q.run();
}

// Entry point of the seeding, meant to be called on each start. It runs the steps that have no
// mark yet, and for a library seeded earlier it reloads what later steps look up.
void SeedData::ensure() {
    // Taken once, so the rows and marks of one run carry the same time; the other methods rely on
    // m_now being set here.
    m_now = ServiceApp::nowSeconds();
    struct Step {
        const char* name;
        void (SeedData::*run)();
    };
    // Tags come first because library items and templates refer to them, then the library whose
    // fonts and masks the templates use, then the templates whose documents the covers are drawn
    // from. The name, number included, is what gets marked: changing covers-3 to another number
    // would make that step run again on a database that is already seeded.
    const Step steps[] = {{"tags-1", &SeedData::createTags},
                          {"library-1", &SeedData::createLibrary},
                          {"templates-1", &SeedData::createTemplates},
                          {"covers-3", &SeedData::drawCovers}};
    // Each step is one write: it lands whole with its mark, or not at all.
    for (const Step& step : steps) {
        m_app.db().write([&] {
            if (!done(step.name)) {
                (this->*step.run)();
                markDone(step.name);
            } else if (std::string(step.name) == "library-1") {
                // later steps need the library's ids and keys
                auto q = m_app.db().query("SELECT id, json_extract(record, '$.title'), "
                                          "json_extract(record, '$.fileUrl'), kind FROM library_items");
                // Restores font keys and mask ids by title. Mask paths, textures and the clip's
                // key are not reloaded, and createTemplates has a fallback for each: no mask, a
                // gradient title and no video element.
                while (q.next()) {
                    if (q.text(3) == "asset_font")
                        m_fontKeys[q.text(1)] = q.text(2);
                    else if (q.text(3) == "asset_mask")
                        m_maskIds[q.text(1)] = q.integer(0);
                }
            }
        });
    }
}

// Adds one top-level tag, with parent 0 and an empty cover, and returns its row id. The value may
// be empty; in this seed it carries a colour, a ratio or a material type.
int64_t SeedData::insertTag(const std::string& resource, const std::string& name, const std::string& value,
                            int sort) {
    auto q =
        m_app.db().query("INSERT INTO tags (resource, parent_id, name, value, cover_url, sort, created_at, "
                         "updated_at) VALUES (?, 0, ?, ?, '', ?, ?, ?)");
    q.bind(1, resource).bind(2, name).bind(3, value).bind(4, sort).bind(5, m_now).bind(6, m_now);
    q.run();
    return m_app.db().lastInsertId();
}

// Finds a tag by family and name, as the same name may occur in several families: 渐变, for example,
// is both a text effect tag and a texture tag. A missing tag is an error in the seed's own tables,
// so it throws and stops the step instead of linking to nothing.
int64_t SeedData::tagId(const std::string& resource, const std::string& name) {
    auto q = m_app.db().query("SELECT id FROM tags WHERE resource = ? AND name = ?");
    q.bind(1, resource).bind(2, name);
    if (!q.next())
        throw std::runtime_error("seed tag missing: " + resource + "/" + name);
    return q.integer(0);
}

// Inserts the tag families that the library and the templates refer to by name. A name changed
// here has to be changed in kFonts, createLibrary and createTemplates too, since tagId() compares
// the text.
void SeedData::createTags() {
    struct T {
        const char* resource;
        std::vector<std::pair<std::string, std::string>> tags; // name, value
    };
    const T families[] = {
        {"template_color",
         {{"红色", "#e8543c"},
          {"橙色", "#f39c3d"},
          {"黄色", "#f5cd47"},
          {"绿色", "#4caf72"},
          {"蓝色", "#3d7be8"},
          {"紫色", "#8e5fd6"},
          {"粉色", "#f28cb1"},
          {"黑色", "#222222"},
          {"白色", "#ffffff"}}},
        {"template_ratio", {{"1:1", "1:1"}, {"3:4", "3:4"}, {"9:16", "9:16"}, {"16:9", "16:9"}}},
        {"template_style", {{"简约", ""}, {"可爱", ""}, {"复古", ""}, {"国风", ""}, {"科技", ""}}},
        {"template_card_label", {{"歌词卡", ""}, {"点歌卡", ""}, {"生日卡", ""}, {"主持卡", ""}}},
        {"template_song_label", {{"热门歌单", ""}, {"古风歌单", ""}, {"流行歌单", ""}}},
        {"template_poster_label", {{"活动海报", ""}, {"招募海报", ""}, {"节日海报", ""}}},
        {"asset_mask", {{"基础形状", ""}, {"装饰形状", ""}}},
        {"material_type", {{"背景", "background"}, {"装饰", "decoration"}, {"贴纸", "sticker"}}},
        {"asset_font", {{"手写", ""}, {"黑体", ""}}},
        {"preset_text_effect", {{"描边", ""}, {"渐变", ""}, {"阴影", ""}}},
        {"asset_texture", {{"渐变", ""}, {"纹理", ""}}},
    };
    for (const T& family : families) {
        // Positions restart at 1 in each family, so the order of the list is the order stored in
        // sort.
        int sort = 0;
        for (const auto& [name, value] : family.tags)
            insertTag(family.resource, name, value, ++sort);
    }
}

// Derives the key of a font's second cover from the first: a.png becomes a_space.png. A key
// without the ending just gets the suffix appended, and so does one that consists of .png alone,
// because the size must be greater than the ending's.
std::string SeedData::spaceFontCoverKey(const std::string& coverKey) {
    const std::string ext = ".png";
    const bool png =
        coverKey.size() > ext.size() && coverKey.compare(coverKey.size() - ext.size(), ext.size(), ext) == 0;
    return (png ? coverKey.substr(0, coverKey.size() - ext.size()) : coverKey) + "_space.png";
}

// Stores a picture as PNG and keeps the decoded image in m_pictures, so drawCovers in the same run
// need not read it back. It returns the key, which lets callers write it straight into a record.
std::string SeedData::putPicture(const std::string& key, const QImage& image) {
    m_app.store().putBytes(m_app.db(), key, pngBytes(image), "image/png", 0, m_now);
    m_pictures[key] = image;
    return key;
}

// Stores bytes as they are under the given content type. Despite the name it is also used for the
// MP4 clip, which works because a std::string can hold any bytes.
std::string SeedData::putText(const std::string& key, const std::string& text, const char* type) {
    m_app.store().putBytes(m_app.db(), key, text, type, 0, m_now);
    return key;
}

// Packs one font file into a zip with a single entry and commits it to the store. The archive is
// built under a temporary path and gets its key only when complete. False means that the font
// could not be read or the zip not written, and createLibrary then leaves the font out.
bool SeedData::putFontArchive(const std::string& key, const std::string& fontPath,
                              const std::string& entryName) {
    QFile font(QString::fromStdString(fontPath));
    if (!font.open(QIODevice::ReadOnly))
        return false;
    const std::string temp = m_app.store().newTempPath(key);
    {
        QuaZip zip(QString::fromStdString(temp));
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        QuaZipFile entry(&zip);
        QuaZipNewInfo info(QString::fromStdString(entryName));
        info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Fonts are stored as they are: packing is instant and the archive stays a plain zip.
        if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0)) {
            QFile::remove(QString::fromStdString(temp));
            return false;
        }
        // Copies in pieces of 1 MiB, so a large font is not held in memory as a whole.
        while (!font.atEnd())
            entry.write(font.read(1 << 20));
        entry.close();
        zip.close();
        // Tested after close(), because closing writes the archive's directory and can itself
        // fail.
        if (zip.getZipError() != 0) {
            QFile::remove(QString::fromStdString(temp));
            return false;
        }
    }
    // Read after the block has ended and the zip is closed; earlier, the file could still lack its
    // last bytes.
    const int64_t size = QFileInfo(QString::fromStdString(temp)).size();
    m_app.store().commit(m_app.db(), temp, key, "application/zip", size, 0, m_now);
    return true;
}

// Fills the library in the order fonts, masks, textures, text effects, materials and clip. Each
// file is put into the store before its record is made, since records take the file size from the
// store. Along the way it collects the keys, ids and paths that createTemplates uses.
void SeedData::createLibrary() {
    // Writes one library item with its tags and returns the new row id. The tags are stored twice:
    // as tagIds inside the record and as rows in library_item_tags.
    auto insertItem = [this](const char* kind, Json record, const std::vector<int64_t>& tags, int sort) {
        Json tagIds = Json::array();
        for (int64_t t : tags)
            tagIds.push_back(t);
        if (record.contains("tagIds"))
            record["tagIds"] = tagIds;
        // The record is saved with a null id, because the id is not known until after the insert;
        // the row's own id column holds it.
        auto q = m_app.db().query("INSERT INTO library_items (kind, record, sort) VALUES (?, ?, ?)");
        q.bind(1, kind).bind(2, record.dump()).bind(3, sort);
        q.run();
        const int64_t id = m_app.db().lastInsertId();
        for (int64_t t : tags) {
            auto link = m_app.db().query("INSERT INTO library_item_tags (item_id, tag_id) VALUES (?, ?)");
            link.bind(1, id).bind(2, t);
            link.run();
        }
        return id;
    };
    const std::string created = AccountStore::timeText(m_now);
    // Builds the record shared by masks, textures and text effects. The key order here is the
    // order in the stored JSON. The file type follows from the name, so mask.svg gives svg.
    auto asset = [&](const std::string& type, const std::string& title, const std::string& fileName,
                     const std::string& fileUrl, const std::string& coverUrl, int64_t size, double w,
                     double h) {
        Json a = Json::object();
        a["id"] = nullptr;
        a["userId"] = 0;
        a["type"] = type;
        a["resource"] = type;
        a["collectionId"] = nullptr;
        a["tagIds"] = Json::array();
        a["fileName"] = fileName;
        a["fileUrl"] = fileUrl;
        a["fileType"] = QFileInfo(QString::fromStdString(fileName)).suffix().toStdString();
        a["coverUrl"] = coverUrl;
        a["fileSize"] = size;
        a["author"] = "Mivora";
        a["title"] = title;
        a["description"] = "";
        a["width"] = w;
        a["height"] = h;
        a["duration"] = nullptr;
        a["status"] = "normal";
        a["createdAt"] = created;
        a["updatedAt"] = created;
        a["extension"] = nullptr;
        return a;
    };

    // Fonts, packed as the client unpacks them: a zip whose entry is the font file.
    int sort = 0;
    // A font that is not installed or cannot be packed is skipped, so the library may hold fewer
    // fonts than the table, even none. Code that uses m_fontKeys has to allow for that.
    for (const FontSource& f : kFonts) {
        if (!QFileInfo::exists(QString::fromUtf8(f.path)))
            continue;
        const std::string base = QFileInfo(QString::fromUtf8(f.file)).completeBaseName().toStdString();
        const std::string key = kFontKeyPrefix + base + ".zip";
        if (!putFontArchive(key, f.path, f.file))
            continue;
        std::string cover; // the font's name written in the font itself
        // Loading fonts and drawing text need a GUI application. Without one the font is still
        // added to the library, only with an empty cover.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            // A file that Qt cannot load yields an empty list of families, which leaves the cover
            // empty as well.
            const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(f.path));
            const QStringList names = QFontDatabase::applicationFontFamilies(id);
            if (!names.isEmpty()) {
                // Remembers the family name Qt reports, which may differ from the title.
                // drawCovers passes the pairs on and does not load these fonts again.
                m_families[f.title] = names.first();
                // The shape of the picker's cards (2.4 : 1), which show it left-aligned and cut
                // to fill: the whole name fits, starting at the left.
                QImage image(384, 160, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter p(&image);
                p.setRenderHint(QPainter::TextAntialiasing);
                QFont font(names.first());
                font.setPixelSize(64);
                const QString title = QString::fromUtf8(f.title);
                // Leaves the 24 pixel margin on both sides that the text rectangle below uses: 384
                // - 48 = 336.
                const double room = image.width() - 48;
                const double advance = QFontMetricsF(font).horizontalAdvance(title);
                // Text width grows about in step with the font size, so one division is enough. A
                // name 420 wide at 64 pixels gets int(64 * 336 / 420) = 51. The lower bound of 8
                // keeps the size usable for very long names.
                if (advance > room)
                    font.setPixelSize(std::max(8, int(64 * room / advance)));
                p.setFont(font);
                p.setPen(QColor(0x22, 0x22, 0x22));
                p.drawText(image.rect().adjusted(24, 0, -24, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
                // Ends the painting before the image is encoded and copied.
                p.end();
                cover = putPicture("/system/library/fonts/" + base + ".png", image);
                // The cover a font uploaded into a space gets: the name on a light grey
                // 148 x 55 sample (here three times that), scaled down to fit. The demo space's
                // fonts use it, so their cards show the whole name.
                QImage sample(444, 165, QImage::Format_ARGB32_Premultiplied);
                sample.fill(QColor(0xF5, 0xF5, 0xF5));
                QPainter sp(&sample);
                sp.setRenderHint(QPainter::TextAntialiasing);
                QFont sampleFont(names.first());
                sampleFont.setPixelSize(72);
                const QString name = QString::fromUtf8(f.title);
                const double wide = QFontMetricsF(sampleFont).horizontalAdvance(name);
                // The same fitting with 12 pixels free on each side: 444 - 24 = 420, so a name 500
                // wide at 72 pixels is set at 60.
                if (wide > sample.width() - 24)
                    sampleFont.setPixelSize(std::max(8, int(72 * (sample.width() - 24) / wide)));
                sp.setFont(sampleFont);
                sp.setPen(QColor(0x22, 0x22, 0x22));
                sp.drawText(sample.rect(), Qt::AlignCenter, name);
                sp.end();
                // The key is derived from the cover's key, so this second picture can be found
                // without being named in the record.
                putPicture(spaceFontCoverKey(cover), sample);
            }
        }
        Json font = Json::object();
        font["id"] = nullptr;
        font["userId"] = 0;
        font["type"] = "asset_font";
        font["resource"] = "asset_font";
        font["tagIds"] = Json::array();
        font["fileName"] = base + ".zip";
        font["fileUrl"] = key;
        font["fileType"] = "zip";
        // Reads back the entry that putFontArchive has just committed. The result is used without
        // a test, so this lookup has to stay after a successful put.
        font["fileSize"] = m_app.store().find(m_app.db(), key)->size;
        font["author"] = "Debian";
        font["title"] = f.title;
        font["description"] = "";
        font["coverUrl"] = cover;
        font["isHot"] = f.hot;
        font["isFavorite"] = false;
        font["status"] = "normal";
        font["createdAt"] = created;
        font["updatedAt"] = created;
        // The position rises only for fonts that are stored, so a skipped font leaves no gap.
        insertItem("asset_font", font, {tagId("asset_font", f.tagValue)}, ++sort);
        m_fontKeys[f.title] = key;
    }

    // Masks: SVG files whose paths the client reads with <path d="...">.
    struct Mask {
        const char* name;
        const char* tag;
        std::string d;
    };
    // Builds the star's path by the same rule as the star sticker, with radii 50 and 20 in a 100 x
    // 100 box. It begins "M 50.00 0.00 L 61.76 33.82", and the closing Z joins the tenth point to
    // the first.
    std::string star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 20 : 50, a = -M_PI / 2 + i * M_PI / 5;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.2f %.2f ", i ? "L" : "M", 50 + r * std::cos(a),
                      50 + r * std::sin(a));
        star += buf;
    }
    star += "Z";
    // The paths are drawn in a box from 0 to 100, which matches the viewBox of the file written
    // below and the width and height given in the record. The names are the keys by which
    // createTemplates picks a mask.
    const Mask masks[] = {
        {"圆形", "基础形状",
         "M 50 0 C 77.61 0 100 22.39 100 50 C 100 77.61 77.61 100 50 100 C 22.39 100 0 77.61 0 50 C 0 22.39 "
         "22.39 0 50 0 Z"},
        {"圆角矩形", "基础形状",
         "M 15 0 L 85 0 C 93.28 0 100 6.72 100 15 L 100 85 C 100 93.28 93.28 100 85 100 L 15 100 C 6.72 100 "
         "0 "
         "93.28 0 85 L 0 15 C 0 6.72 6.72 0 15 0 Z"},
        {"六边形", "基础形状", "M 50 0 L 93.3 25 L 93.3 75 L 50 100 L 6.7 75 L 6.7 25 Z"},
        {"菱形", "基础形状", "M 50 0 L 100 50 L 50 100 L 0 50 Z"},
        {"心形", "装饰形状",
         "M 50 90 C 20 70 0 50 0 30 C 0 12 14 0 28 0 C 38 0 46 6 50 14 C 54 6 62 0 72 0 C 86 0 100 12 100 30 "
         "C "
         "100 50 80 70 50 90 Z"},
        {"星形", "装饰形状", star},
        {"拱门", "装饰形状", "M 0 100 L 0 50 C 0 22.39 22.39 0 50 0 C 77.61 0 100 22.39 100 50 L 100 100 Z"},
    };
    sort = 0;
    for (const Mask& m : masks) {
        // Uses sort before insertItem raises it, so mask1.svg belongs to the item at position 1.
        const std::string key = "/system/library/masks/mask" + std::to_string(sort + 1) + ".svg";
        putText(key,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 "
                "100\">\n"
                "<path d=\"" +
                    m.d + "\" fill=\"#000000\"/>\n</svg>\n",
                "image/svg+xml");
        // Taken from the store after putText, so it is the size of the whole SVG file and not of
        // the path alone.
        const int64_t size = m_app.store().find(m_app.db(), key)->size;
        const int64_t id =
            insertItem("asset_mask", asset("asset_mask", m.name, "mask.svg", key, key, size, 100, 100),
                       {tagId("asset_mask", m.tag)}, ++sort);
        // Templates need both halves: the id refers to the library item, while the path is copied
        // into the document.
        m_maskIds[m.name] = id;
        m_maskPaths[m.name] = m.d;
    }

    // Text textures.
    const std::vector<std::vector<std::string>> textureColors = {
        {"#f6d365", "#fda085"}, {"#a1c4fd", "#c2e9fb"}, {"#fbc2eb", "#a6c1ee"},
        {"#84fab0", "#8fd3f4"}, {"#434343", "#000000"}, {"#f093fb", "#f5576c"}};
    for (size_t i = 0; i < textureColors.size(); ++i) {
        const std::string key = "/system/library/textures/texture" + std::to_string(i + 1) + ".png";
        putPicture(key, texturePicture(textureColors[i], int(i)));
        // createTemplates puts the same name together from a number between 1 and 6, so the prefix
        // and the number of textures have to stay in step with it.
        m_textures["纹理" + std::to_string(i + 1)] = key;
        const int64_t size = m_app.store().find(m_app.db(), key)->size;
        // The first three are tagged as gradients, the others as textures; positions start at 1.
        insertItem(
            "asset_texture",
            asset("asset_texture", "纹理" + std::to_string(i + 1), "texture.png", key, key, size, 256, 256),
            {tagId("asset_texture", i < 3 ? "渐变" : "纹理")}, int(i) + 1);
    }

    // Preset text effects: the extension is a text element ready to apply.
    struct Preset {
        const char* title;
        const char* tag;
        // Changes a ready set of text defaults in place, so a preset lists just the keys in which
        // it differs.
        std::function<void(Json&)> style;
        // Colours of the preset's cover. The cover is a gradient swatch and not a rendering of the
        // effect, so it does not follow changes made in style.
        std::vector<std::string> swatch;
    };
    const std::string anyFont = m_fontKeys.empty() ? std::string() : m_fontKeys.begin()->first;
    const Preset presets[] = {
        {"白字黑边",
         "描边",
         [](Json& t) {
             t["fontColor"] = "#ffffff";
             t["fontStrokeWidth"] = 6.0;
             t["fontStrokeColor"] = "#222222";
         },
         {"#ffffff", "#222222"}},
        {"糖果描边",
         "描边",
         [](Json& t) {
             t["fontColor"] = "#ff6f91";
             t["fontStrokeWidth"] = 8.0;
             t["fontStrokeGradient"] = strings({"#ffffff", "#ffe29a"});
             t["fontStrokeGradientDegree"] = 90.0;
         },
         {"#ff6f91", "#ffe29a"}},
        {"日落渐变",
         "渐变",
         [](Json& t) {
             t["gradient"] = strings({"#f6d365", "#fda085", "#f5576c"});
             t["gradientDegree"] = 90.0;
         },
         {"#f6d365", "#f5576c"}},
        {"海洋渐变",
         "渐变",
         [](Json& t) {
             t["gradient"] = strings({"#a1c4fd", "#3d7be8"});
             t["gradientDegree"] = 0.0;
             t["fontStrokeWidth"] = 3.0;
             t["fontStrokeColor"] = "#ffffff";
         },
         {"#a1c4fd", "#3d7be8"}},
        {"柔光阴影",
         "阴影",
         [](Json& t) {
             t["fontColor"] = "#ffffff";
             t["fontShadow"] = Json::array({shadow("#000000", 0.45, 4.0, 6.0, 10.0)});
         },
         {"#888888", "#ffffff"}},
        {"霓虹",
         "阴影",
         [](Json& t) {
             t["fontColor"] = "#fefefe";
             t["fontShadow"] = Json::array(
                 {shadow("#ff2fd0", 0.9, 0.0, 0.0, 12.0), shadow("#00e5ff", 0.8, 0.0, 0.0, 24.0)});
         },
         {"#ff2fd0", "#00e5ff"}},
    };
    sort = 0;
    for (const Preset& pr : presets) {
        // The style runs last and may therefore override the content, size and alignment set
        // before it.
        Json text = textDefaults();
        text["content"] = pr.title;
        text["fontSize"] = 60.0;
        text["textAlign"] = "center";
        pr.style(text);
        const std::string key = "/system/library/presets/preset" + std::to_string(sort + 1) + ".png";
        putPicture(key, texturePicture(pr.swatch, sort));
        const int64_t size = m_app.store().find(m_app.db(), key)->size;
        Json a = asset("preset_text_effect", pr.title, "preset.png", key, key, size, 256, 256);
        // Replaces the null that asset() wrote, so the effect travels inside the item's record.
        a["extension"] = text;
        insertItem("preset_text_effect", a, {tagId("preset_text_effect", pr.tag)}, ++sort);
    }

    // Materials and their collections.
    auto source = [&](const std::string& type, int64_t collectionId, const std::string& title,
                      const std::string& key, double w, double h) {
        Json s = Json::object();
        s["id"] = nullptr;
        s["type"] = type;
        s["collectionId"] = collectionId;
        s["colorIds"] = Json::array();
        s["styleIds"] = Json::array();
        s["ratioIds"] = Json::array();
        s["labelIds"] = Json::array();
        s["fileName"] = QFileInfo(QString::fromStdString(key)).fileName().toStdString();
        s["fileUrl"] = key;
        s["fileSize"] = m_app.store().find(m_app.db(), key)->size;
        s["fileType"] = "png";
        s["coverUrl"] = key;
        s["maskUrl"] = nullptr;
        s["author"] = "Mivora";
        s["title"] = title;
        s["description"] = "";
        s["width"] = w;
        s["height"] = h;
        s["duration"] = nullptr;
        s["bitRate"] = nullptr;
        s["frameRate"] = nullptr;
        s["createdAt"] = created;
        s["updatedAt"] = created;
        return s;
    };
    // Takes the record by value, stores it with a null id and returns the copy with the new row id
    // filled in. The collection's covers embed that copy, so there the id is present.
    auto insertMaterial = [&](Json s) {
        auto q = m_app.db().query("INSERT INTO materials (type, collection_id, record) VALUES (?, ?, ?)");
        q.bind(1, s["type"].get<std::string>()).bind(2, s["collectionId"].get<int64_t>()).bind(3, s.dump());
        q.run();
        s["id"] = m_app.db().lastInsertId();
        return s;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> collections = {
        {"清新夏日", {"#84fab0", "#8fd3f4", "#4caf72"}}, {"甜心粉", {"#fbc2eb", "#a6c1ee", "#f28cb1"}}};
    // One counter numbers the picture files of all materials: m1 to m6 belong to the two
    // collections, m7 to m10 are the loose stickers and decorations, m11 to m13 the loose
    // backgrounds. Raising it in each key keeps a file from overwriting another.
    int n = 0;
    for (size_t c = 0; c < collections.size(); ++c) {
        const auto& [title, colors] = collections[c];
        Json covers = Json::object();
        // The collection's id is known before its materials: collections are created in order.
        const int64_t collectionId = int64_t(c) + 1;
        const std::string bgKey = "/system/library/materials/m" + std::to_string(++n) + ".png";
        putPicture(bgKey, backgroundPicture(540, 720, {colors[0], colors[1]}, int(c)));
        covers["background"] =
            insertMaterial(source("background", collectionId, title + "背景", bgKey, 540, 720));
        const std::string mainKey = "/system/library/materials/m" + std::to_string(++n) + ".png";
        putPicture(mainKey, stickerPicture(int(c), colors[2]));
        covers["main"] = insertMaterial(source("sticker", collectionId, title + "贴纸", mainKey, 240, 240));
        const std::string elementKey = "/system/library/materials/m" + std::to_string(++n) + ".png";
        // Two kinds further than the main sticker, so a collection shows different shapes: star
        // and speech bubble in the first, heart and flower in the second.
        putPicture(elementKey, stickerPicture(int(c) + 2, colors[0]));
        covers["element"] =
            insertMaterial(source("decoration", collectionId, title + "装饰", elementKey, 240, 240));
        Json record = Json::object();
        record["id"] = nullptr;
        record["colorIds"] = Json::array();
        record["styleIds"] = Json::array();
        record["labelIds"] = Json::array();
        record["author"] = "Mivora";
        record["title"] = title;
        record["description"] = "";
        // Matches the three materials inserted above; a fourth would need this number raised by
        // hand.
        record["materialCount"] = 3;
        record["materialCovers"] = covers;
        record["createdAt"] = created;
        record["updatedAt"] = created;
        auto q = m_app.db().query("INSERT INTO material_collections (id, record) VALUES (?, ?)");
        q.bind(1, collectionId).bind(2, record.dump());
        q.run();
    }
    const std::vector<std::string> stickerColors = {"#f5cd47", "#e8543c", "#3d7be8", "#8e5fd6"};
    // One picture for each of the four sticker shapes, with as many colours in the list. Even ones
    // are filed as stickers, odd ones as decorations.
    for (int i = 0; i < 4; ++i) {
        const std::string key = "/system/library/materials/m" + std::to_string(++n) + ".png";
        putPicture(key, stickerPicture(i, stickerColors[size_t(i)]));
        insertMaterial(
            source(i % 2 ? "decoration" : "sticker", 0, "贴纸" + std::to_string(i + 1), key, 240, 240));
    }
    for (int i = 0; i < 3; ++i) {
        const std::string key = "/system/library/materials/m" + std::to_string(++n) + ".png";
        // Patterns 1 to 3 give bands, rings and dots; the bubbles are not used here.
        putPicture(key, backgroundPicture(720, 960, textureColors[size_t(i)], i + 1));
        insertMaterial(source("background", 0, "背景" + std::to_string(i + 1), key, 720, 960));
    }

    // A short sample clip for the video element of the seed posters.
    if (const std::optional<std::string> clip =
            makeSampleClip(QStringLiteral("testsrc2=size=320x180:rate=15:duration=2"), {}, 30000)) {
        // Set only when the clip could be made. While it stays empty, createTemplates leaves out
        // the video element, so a machine without ffmpeg still gets complete posters.
        m_videoKey = "/system/library/videos/clip1.mp4";
        putText(m_videoKey, *clip, "video/mp4");
    }
}

// Finds a picture first in memory, where putPicture left it during this run, and then in the
// store's files. A picture that loads is remembered; a null image tells the caller that there is
// none or that it could not be read.
QImage SeedData::storedPicture(const std::string& key) {
    if (auto it = m_pictures.find(key); it != m_pictures.end())
        return it->second;
    const auto meta = m_app.store().find(m_app.db(), key);
    if (!meta)
        return {};
    QImage image(QString::fromStdString(m_app.store().filePath(key)));
    if (!image.isNull())
        m_pictures[key] = image;
    return image;
}

// Lets ffmpeg decode one frame and write it as PNG to standard output, so no temporary file is
// needed. No ffmpeg, an unknown key, a timeout of 30 seconds or a failed run all give a null
// image, and the cover is then drawn without that frame.
QImage SeedData::firstFrame(const std::string& key) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty() || !m_app.store().find(m_app.db(), key))
        return {};
    QProcess p;
    p.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                     QString::fromStdString(m_app.store().filePath(key)), QStringLiteral("-frames:v"),
                     QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2pipe"),
                     QStringLiteral("-vcodec"), QStringLiteral("png"), QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

// Draws the cover of each seed template from its stored document. It works from the database and
// the store rather than from createTemplates' variables, so it can also run on a later start than
// the one that made the templates.
void SeedData::drawCovers() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_app.log().line("[注意] 没有图形环境，模板封面未绘制");
        return;
    }
    // the fonts the documents name, loaded for drawing (a later start has not loaded them yet)
    for (const FontSource& f : kFonts) {
        // Skips fonts that createLibrary has already loaded in this run, and fonts that are not
        // installed.
        if (m_families.count(f.title) || !QFileInfo::exists(QString::fromUtf8(f.path)))
            continue;
        const QStringList names = QFontDatabase::applicationFontFamilies(
            QFontDatabase::addApplicationFont(QString::fromUtf8(f.path)));
        if (!names.isEmpty())
            m_families[f.title] = names.first();
    }
    SeedCovers::Sources sources;
    sources.picture = [this](const std::string& key) { return storedPicture(key); };
    std::map<std::string, QImage> frames;
    // Templates can share one clip, and each decoding starts a process, so a key's frame is
    // fetched once. A null result is kept too, which avoids retrying a failed clip. The map is
    // captured by reference and must outlive sources' use below.
    sources.videoFrame = [this, &frames](const std::string& key) {
        auto it = frames.find(key);
        if (it == frames.end())
            it = frames.emplace(key, firstFrame(key)).first;
        return it->second;
    };
    // Translates the family written in the documents, which is the seed's title, into the name
    // under which Qt knows the font.
    for (const auto& [title, family] : m_families)
        sources.fontFamilies.insert(QString::fromStdString(title), family);

    std::vector<std::pair<std::string, std::string>> templates; // cover key, document
    {
        // The rows are copied out and the query is finished before the loop starts, because the
        // loop updates the same table. User 0 and the key's prefix limit the work to seeded
        // templates.
        auto q = m_app.db().query("SELECT thumbnail_url, structure_data FROM templates WHERE user_id = 0 "
                                  "AND thumbnail_url LIKE '/system/seed/templates/%' ORDER BY id");
        while (q.next())
            templates.emplace_back(q.text(0), q.text(1));
    }
    for (auto& [key, document] : templates) {
        // the boxes as the editor measures them, or the card that opens would differ from its cover
        if (std::string measured = SeedCovers::measured(document, sources.fontFamilies); !measured.empty()) {
            // Stores the adjusted document in the row found by its cover key, which is different
            // for each seed template.
            auto q = m_app.db().query(
                "UPDATE templates SET structure_data = ? WHERE user_id = 0 AND thumbnail_url = ?");
            q.bind(1, measured).bind(2, key);
            q.run();
            // The cover has to be drawn from the adjusted text, the same one that was just stored.
            document = std::move(measured);
        }
        const QImage cover = SeedCovers::draw(document, sources);
        // Throwing ends the step before it is marked, so it is not recorded as done with a cover
        // missing.
        if (cover.isNull())
            throw std::runtime_error("the cover " + key + " could not be drawn");
        // Writes under the key that the template row already holds as its thumbnail, so the row
        // itself needs no update.
        m_app.store().putBytes(m_app.db(), key, SeedCovers::png(cover), "image/png", 0, m_now);
    }
}

// Composes a document for each seed, stores the pictures it uses and inserts the template with
// four tags. Each gets the same parts: background, frame, masked photo, title, arched subtitle,
// vertical text and body; some posters add a clip. The running index varies fills, masks and
// stickers, so the results differ without being described one by one.
void SeedData::createTemplates() {
    // Seeds refer to these by position, so a palette inserted in the middle would recolour the
    // templates after it; new ones belong at the end.
    const std::vector<Palette> palettes = {
        {"红色", {"#ff9a8b", "#e8543c"}, "#ffffff", "#ffe29a", "#fff3e0"},
        {"蓝色", {"#a1c4fd", "#3d7be8"}, "#ffffff", "#ffd86f", "#e8f1ff"},
        {"紫色", {"#c471f5", "#8e5fd6"}, "#ffffff", "#fbc2eb", "#f3e8ff"},
        {"绿色", {"#d4fc79", "#4caf72"}, "#1f3d2b", "#ffffff", "#f0fff4"},
        {"粉色", {"#fbc2eb", "#f28cb1"}, "#5a2140", "#ffffff", "#fff0f6"},
        {"黑色", {"#434343", "#222222"}, "#ffffff", "#f5cd47", "#333333"},
        {"橙色", {"#f6d365", "#f39c3d"}, "#4a2a00", "#ffffff", "#fff8e6"},
        {"黄色", {"#fff1a8", "#f5cd47"}, "#4a3b00", "#e8543c", "#fffbe6"},
    };
    // The position in this list, counted from 1, is part of the picture keys and element ids and
    // decides several style choices. Moving an entry changes the look of the others behind it.
    const std::vector<TemplateSeed> seeds = {
        {"card",
         "夏夜歌词卡",
         "一句歌词，一段夏夜。",
         "蓝色",
         "1:1",
         "简约",
         "歌词卡",
         1000,
         1000,
         1,
         0,
         {"夏夜晚风", "DJ 小鹿 · 今晚 20:00", "晚风吹过温柔的街\n我们把星光唱成歌"}},
        {"card",
         "生日祝福卡",
         "送给直播间寿星的祝福卡。",
         "粉色",
         "3:4",
         "可爱",
         "生日卡",
         900,
         1200,
         4,
         2,
         {"生日快乐", "愿你被世界温柔以待", "今天的每一首歌\n都为你而唱"}},
        {"card",
         "点歌卡 · 复古",
         "复古胶片风点歌卡。",
         "橙色",
         "1:1",
         "复古",
         "点歌卡",
         1000,
         1000,
         6,
         1,
         {"点歌台", "一首好歌 · 一份心意", "点歌请留言\n歌名 + 歌手"}},
        {"card",
         "主持人介绍卡",
         "厅内主持人的名片。",
         "紫色",
         "3:4",
         "科技",
         "主持卡",
         900,
         1200,
         2,
         3,
         {"今晚主持", "声音 · 陪伴 · 快乐", "每周五 21:00\n不见不散"}},
        {"song",
         "热门歌单 · 夏日",
         "本周最热的十首歌。",
         "绿色",
         "9:16",
         "简约",
         "热门歌单",
         1080,
         1920,
         3,
         0,
         {"夏日热歌榜", "本周 TOP 10",
          "1. 晴天\n2. 夏天的风\n3. 海与你\n4. 稻香\n5. 小幸运\n6. 起风了\n7. 光年之外\n8. 告白气球"}},
        {"song",
         "古风歌单",
         "国风古韵，一曲一江南。",
         "红色",
         "3:4",
         "国风",
         "古风歌单",
         900,
         1200,
         0,
         2,
         {"古风雅集", "一曲江南 · 半城烟雨", "1. 烟雨行舟\n2. 青花瓷\n3. 锦鲤抄\n4. 赤伶\n5. 芒种"}},
        {"song",
         "流行歌单 · 夜",
         "深夜电台的流行歌单。",
         "黑色",
         "9:16",
         "科技",
         "流行歌单",
         1080,
         1920,
         5,
         3,
         {"深夜电台", "Night FM", "1. 夜曲\n2. 后来\n3. 体面\n4. 说散就散\n5. 平凡之路\n6. 孤勇者"}},
        {"song",
         "甜蜜歌单",
         "适合告白的甜歌。",
         "粉色",
         "1:1",
         "可爱",
         "热门歌单",
         1000,
         1000,
         4,
         1,
         {"甜甜的歌", "送给喜欢的你", "1. 告白气球\n2. 小酒窝\n3. 甜甜的\n4. 恋爱ing"}},
        {"poster",
         "周年庆活动海报",
         "厅周年庆活动海报，附活动视频。",
         "紫色",
         "9:16",
         "科技",
         "活动海报",
         1080,
         1920,
         2,
         0,
         {"周年庆典", "12 月 20 日 · 20:00 开场", "抽奖 · 合唱 · 惊喜嘉宾\n等你来玩"},
         true},
        {"poster",
         "主播招募海报",
         "招募新主播。",
         "黄色",
         "3:4",
         "简约",
         "招募海报",
         900,
         1200,
         7,
         1,
         {"主播招募", "有声音就有舞台", "要求：热爱唱歌 · 每周 3 晚\n联系厅管了解详情"}},
        {"poster",
         "新年晚会海报",
         "跨年晚会宣传。",
         "红色",
         "16:9",
         "国风",
         "节日海报",
         1920,
         1080,
         0,
         3,
         {"新年晚会", "跨年夜 · 一起倒数", "节目单：合唱 · 猜歌 · 抽奖"},
         true},
        {"poster",
         "中秋节海报",
         "中秋佳节宣传海报。",
         "橙色",
         "9:16",
         "复古",
         "节日海报",
         1080,
         1920,
         6,
         2,
         {"中秋快乐", "月圆人团圆", "中秋特别场\n9 月 17 日 20:00"}},
    };

    // Empty when the font was not stored, in which case useFont leaves the text's font keys at
    // null.
    const std::string fontTitle = m_fontKeys.count("霞鹜文楷") ? "霞鹜文楷" : std::string();
    // Falls back to whichever stored font comes first, so the title still gets a library font if
    // there is one.
    const std::string boldTitle = m_fontKeys.count("得意黑")
                                      ? "得意黑"
                                      : (m_fontKeys.empty() ? std::string() : m_fontKeys.begin()->first);
    // Fills the three font keys together or not at all, so a document never names a font without
    // saying where its file is.
    auto useFont = [this](Json& text, const std::string& title) {
        if (title.empty() || !m_fontKeys.count(title))
            return;
        text["fontFamily"] = title;
        text["fontUrl"] = m_fontKeys[title];
        text["fontFileName"] = QFileInfo(QString::fromStdString(m_fontKeys[title])).fileName().toStdString();
    };
    // Chosen by index modulo 6, so the first template gets entry 1, the heart. The names must
    // match those in createLibrary; the diamond is not used here.
    const std::vector<std::string> maskNames = {"圆形", "心形", "六边形", "圆角矩形", "星形", "拱门"};

    int index = 0;
    for (const TemplateSeed& seed : seeds) {
        ++index;
        const Palette& pal = palettes[size_t(seed.palette) % palettes.size()];
        // The unit u scales font sizes, borders and margins by the shorter side: 1 for a 1000 x
        // 1000 card, 0.9 for 900 x 1200 and 1.08 for 1080 x 1920. A 120 unit title is thus 129.6
        // on the last.
        const double W = seed.width, H = seed.height, u = std::min(W, H) / 1000.0;
        const bool landscape = W > H;
        // Raised before each use, so elements are numbered from 1 within the template's block.
        int64_t nextId = kIdBase + int64_t(index) * 1000;
        const std::string prefix = "/system/seed/templates/t" + std::to_string(index);

        Json doc = Json::object();
        doc["width"] = W;
        doc["height"] = H;
        doc["backgroundColor"] = pal.light;
        doc["backgroundOpacity"] = 1.0;
        doc["backgroundImage"] = nullptr;
        doc["gradient"] = nullptr;
        doc["gradientDegree"] = 0.0;
        doc["widgets"] = Json::array();
        doc["textAreas"] = nullptr;
        doc["imgLocalFile"] = nullptr;
        // Templates 3, 6, 9 and 12 take the gradient; the others get a painted picture.
        if (index % 3 == 0) {
            // a gradient background, no picture
            doc["backgroundColor"] = nullptr;
            doc["gradient"] = strings({pal.background[0], pal.background[1]});
            doc["gradientDegree"] = 90.0;
        } else {
            doc["backgroundColor"] = nullptr;
            // Painted at half the document's size: a 1080 x 1920 card gets a 540 x 960 picture.
            // The half still has the card's proportions.
            doc["backgroundImage"] = putPicture(
                prefix + "_bg.png", backgroundPicture(int(W / 2), int(H / 2), pal.background, seed.pattern));
        }
        // Refers to a member inside doc. The ordered object keeps its members in one list, and
        // adding a key could move them and leave this reference dangling. That is why textAreas
        // was created above, although it is filled in later.
        Json& widgets = doc["widgets"];

        // Nine-patch frame behind the body text: the corners keep their size, the middle stretches.
        const std::string frameKey = putPicture(prefix + "_frame.png", framePicture(pal.accent));
        Json shape = shapeDefaults();
        shape["imgUrl"] = frameKey;
        shape["width"] = 120.0;
        shape["height"] = 120.0;
        shape["opacity"] = 1.0;
        // The middle from 30 to 90 in the frame picture's own pixels; it belongs to the 120 x 120
        // size given above and to the dots drawn by framePicture.
        shape["centerSlice"] = Json::array({30.0, 30.0, 90.0, 90.0});
        // Even templates tint the frame with one colour at a quarter opacity, odd ones with a
        // gradient that fades from 0.3 to 0.1.
        if (index % 2 == 0) {
            shape["color"] = pal.accent;
            shape["opacity"] = 0.25;
        } else {
            shape["gradient"] = strings({pal.background[0], pal.accent});
            shape["opacityList"] = Json::array({0.3, 0.1});
            shape["gradientDegree"] = 90.0;
        }
        // Portrait and square cards stack the parts with the body at the bottom; landscape cards
        // put the body on the right. A 1000 x 1000 card gives a box at (80, 560) of 840 x 340.
        const QRectF bodyBox = landscape ? QRectF(W * 0.52, H * 0.50, W * 0.42, H * 0.36)
                                         : QRectF(W * 0.08, H * 0.56, W * 0.84, H * 0.34);
        widgets.push_back(element(++nextId, "shape", "shapeWidget", shape, bodyBox.x(), bodyBox.y(),
                                  bodyBox.width(), bodyBox.height()));

        // Picture with a library mask.
        const std::string maskName = maskNames[size_t(index) % maskNames.size()];
        // Both sides are computed from the same measure, so the box is square like the 480 x 480
        // picture in it.
        const QRectF photoBox = landscape ? QRectF(W * 0.08, H * 0.18, H * 0.62, H * 0.62)
                                          : QRectF(W * 0.56, H * 0.20, W * 0.36, W * 0.36);
        // The next pattern along sets the photo apart from the template's own background.
        QImage photo = backgroundPicture(480, 480, {pal.accent, pal.background[1]}, seed.pattern + 1);
        {
            // The inner block ends the painter before the photo is encoded and stored. The 240
            // pixel sticker is placed at 120, which centres it in 480.
            QPainter pp(&photo);
            pp.setRenderHint(QPainter::Antialiasing);
            pp.drawImage(QRectF(120, 120, 240, 240), stickerPicture(index, pal.background[0]));
        }
        const std::string photoKey = putPicture(prefix + "_photo.png", photo);
        Json image = imageDefaults();
        image["imgUrl"] = photoKey;
        image["width"] = photoBox.width();
        image["height"] = photoBox.height();
        image["dx"] = 0.0;
        image["dy"] = 0.0;
        image["borderWidth"] = 6.0 * u;
        image["borderColor"] = "#ffffff";
        image["imageShadows"] = Json::array({shadow("#000000", 0.3, 0.0, 8.0 * u, 16.0 * u)});
        Json photoElement = element(++nextId, "image", "imageWidget", image, photoBox.x(), photoBox.y(),
                                    photoBox.width(), photoBox.height());
        // Id and path go in together. If the id is known but the path is not, both go back to
        // null, so the document never holds an id beside an empty path.
        if (m_maskIds.count(maskName)) {
            photoElement["clipPath"] =
                strings({m_maskPaths.count(maskName) ? m_maskPaths[maskName] : std::string()});
            photoElement["clipPathId"] = m_maskIds[maskName];
            if (photoElement["clipPath"][0].get<std::string>().empty()) {
                photoElement["clipPath"] = nullptr;
                photoElement["clipPathId"] = nullptr;
            }
        }
        widgets.push_back(photoElement);

        // Title: horizontal, gradient or texture fill, stroke and shadow.
        Json title = textDefaults();
        title["content"] = seed.lines[0];
        title["fontSize"] = (landscape ? 150.0 : 120.0) * u;
        title["fontBold"] = true;
        title["textAlign"] = landscape ? "left" : "center";
        // Templates 1, 5 and 9 ask for textures 2, 6 and 4. If the texture is not at hand in this
        // run, the title takes the gradient like the others.
        if (index % 4 == 1 && m_textures.count("纹理" + std::to_string(1 + index % 6)))
            title["fontShader"] = m_textures["纹理" + std::to_string(1 + index % 6)];
        else {
            title["gradient"] = strings({pal.ink, pal.accent});
            title["gradientDegree"] = 90.0;
        }
        title["fontStrokeWidth"] = 8.0 * u;
        title["fontStrokeColor"] = pal.background[1];
        title["fontShadow"] = Json::array({shadow("#000000", 0.35, 4.0 * u, 6.0 * u, 12.0 * u)});
        title["letterSpacing"] = 6.0 * u;
        useFont(title, boldTitle);
        // A first box for the title; drawCovers later replaces width and height where the measured
        // text differs.
        const QRectF titleBox = landscape ? QRectF(W * 0.48, H * 0.12, W * 0.46, H * 0.18)
                                          : QRectF(W * 0.08, H * 0.05, W * 0.84, H * 0.12);
        widgets.push_back(element(++nextId, "text", "textWidget", title, titleBox.x(), titleBox.y(),
                                  titleBox.width(), titleBox.height()));

        // Subtitle bent along an arc.
        Json curved = textDefaults();
        curved["content"] = seed.lines[1];
        curved["fontSize"] = 40.0 * u;
        curved["fontColor"] = pal.ink;
        curved["textAlign"] = "center";
        // The sign alternates with the index, so the catalogue contains texts bent both ways.
        curved["curvature"] = index % 2 ? 1.2 : -1.0;
        const QRectF curvedBox = landscape ? QRectF(W * 0.48, H * 0.32, W * 0.46, H * 0.14)
                                           : QRectF(W * 0.10, H * 0.17, W * 0.44, H * 0.08);
        // Starting values for the arc. Where the text counts as curved, SeedCovers::measured
        // overwrites them with the flat text's size before the cover is drawn.
        curved["baseCurvatureWidth"] = curvedBox.width();
        curved["baseCurvatureHeight"] = 60.0 * u;
        curved["fontStrokeWidth"] = 2.0 * u;
        curved["fontStrokeColor"] = "#ffffff";
        curved["fontStrokeOpacity"] = 0.8;
        useFont(curved, fontTitle);
        widgets.push_back(element(++nextId, "text", "textWidget", curved, curvedBox.x(), curvedBox.y(),
                                  curvedBox.width(), curvedBox.height()));

        // Vertical text down the side.
        Json vertical = textDefaults();
        vertical["content"] = seed.type == "song" ? std::string("循环播放") : std::string("Mivora");
        vertical["fontSize"] = 40.0 * u;
        vertical["fontColor"] = pal.ink;
        vertical["fontOpacity"] = 0.85;
        vertical["textAxis"] = "vertical";
        vertical["lineHeight"] = 1.2;
        vertical["letterSpacing"] = 10.0 * u;
        vertical["fontShadow"] = Json::array({shadow(pal.background[1], 0.6, 2.0 * u, 2.0 * u, 4.0 * u)});
        useFont(vertical, fontTitle);
        // A strip 60 units wide at the left edge, enough for one column of the 40 unit text.
        const QRectF verticalBox = landscape ? QRectF(W * 0.02, H * 0.2, 60.0 * u, H * 0.5)
                                             : QRectF(W * 0.02, H * 0.22, 60.0 * u, H * 0.28);
        widgets.push_back(element(++nextId, "text", "textWidget", vertical, verticalBox.x(), verticalBox.y(),
                                  verticalBox.width(), verticalBox.height()));

        // Body text inside the frame; song lists take imported songs into it.
        Json body = textDefaults();
        body["content"] = seed.lines[2];
        body["fontSize"] = (seed.type == "song" ? 40.0 : 52.0) * u;
        // White ink is replaced by dark grey for the body alone, because the frame picture behind
        // it has a white fill.
        body["fontColor"] = pal.ink == "#ffffff" ? std::string("#333333") : pal.ink;
        body["lineHeight"] = 4.0;
        body["textAlign"] = seed.type == "song" ? "left" : "center";
        body["textDecoration"] = seed.type == "poster" ? "underline" : "none";
        useFont(body, fontTitle);
        // Insets the text by 40 units on each side of the frame. On a 1000 x 1000 card the body
        // box becomes (120, 600) with 760 x 260.
        const QRectF textBox = bodyBox.adjusted(40 * u, 40 * u, -40 * u, -40 * u);
        if (seed.type == "song") {
            // Only song lists get these editing keys; the other types keep the defaults from
            // textDefaults().
            body["enableImport"] = true;
            body["enableEditRect"] = true;
            body["editNo"] = 1;
            body["editWidth"] = textBox.width();
            body["editLines"] = 8;
            body["editInterval"] = 12.0 * u;
        }
        Json bodyElement = element(++nextId, "text", "textWidget", body, textBox.x(), textBox.y(),
                                   textBox.width(), textBox.height());
        bodyElement["isQuickEdit"] = true;
        widgets.push_back(bodyElement);
        // Describes the body's rectangle a second time by its corners, with a copy of its text
        // style. For a floating-point rectangle right() is exactly x plus width, so on a 1000 x
        // 1000 card the area ends at (880, 860). The copy is taken after the font and editing keys
        // are set, so both agree.
        if (seed.type == "song") {
            Json area = Json::object();
            area["startX"] = textBox.x();
            area["startY"] = textBox.y();
            area["endX"] = textBox.right();
            area["endY"] = textBox.bottom();
            area["textWidget"] = body;
            doc["textAreas"] = Json::array({area});
        }

        // A short clip on the posters that have one.
        if (seed.video && !m_videoKey.empty()) {
            Json video = videoDefaults();
            // Both forms are 16:9 like the 320 x 180 clip: 0.32 to 0.18 of the height, or 0.36 to
            // 0.2025 of the width, which is 388.8 x 218.7 at a width of 1080.
            const QRectF videoBox = landscape ? QRectF(W * 0.08, H * 0.80, H * 0.32, H * 0.18)
                                              : QRectF(W * 0.56, H * 0.40, W * 0.36, W * 0.2025);
            video["videoUrl"] = m_videoKey;
            // Has to match the two seconds asked for in createLibrary. The test source yields
            // pictures without sound, hence the zero volume and hasAudio set to false.
            video["duration"] = 2.0;
            video["volume"] = 0.0;
            video["width"] = videoBox.width();
            video["height"] = videoBox.height();
            video["hasAudio"] = false;
            widgets.push_back(element(++nextId, "video", "videoWidget", video, videoBox.x(), videoBox.y(),
                                      videoBox.width(), videoBox.height()));
        }

        // drawn by the covers step, from this document
        const std::string coverKey = prefix + "_cover.png";
        auto q =
            m_app.db().query("INSERT INTO templates (user_id, type, title, description, thumbnail_url, "
                             "width, height, structure_data, "
                             "view_count, created_at, updated_at) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, seed.type).bind(2, seed.title).bind(3, seed.description).bind(4, coverKey).bind(5, W);
        // The view count is derived from the index, so it varies but repeats on each new database:
        // the first template gets 37, the twelfth 44.
        q.bind(6, H).bind(7, doc.dump()).bind(8, int64_t((index * 37) % 100)).bind(9, m_now).bind(10, m_now);
        q.run();
        const int64_t templateId = m_app.db().lastInsertId();
        // Read in parallel with names below, so both lists must keep the order colour, style,
        // ratio, label. The label's family depends on the type: a card looks in
        // template_card_label.
        const std::pair<const char*, std::string> links[] = {{"color", "template_color"},
                                                             {"style", "template_style"},
                                                             {"ratio", "template_ratio"},
                                                             {"label", "template_" + seed.type + "_label"}};
        const std::string names[] = {seed.colorTag, seed.styleTag, seed.ratioTag, seed.labelTag};
        for (size_t i = 0; i < 4; ++i) {
            auto link = m_app.db().query(
                "INSERT INTO template_tags (template_id, family, tag_id, position) VALUES (?, ?, ?, 0)");
            // tagId throws on an unknown tag, which fails the step as a whole rather than leaving
            // a template with some of its links.
            link.bind(1, templateId).bind(2, links[i].first).bind(3, tagId(links[i].second, names[i]));
            link.run();
        }
    }
}

} // namespace mivora::service
