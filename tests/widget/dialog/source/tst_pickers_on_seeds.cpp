/*
 * Runs the font, preset and texture pickers against a separate service process, so tags, pages,
 * downloads and font registration take their real paths. The process is started once for the
 * class, while each test gets a fresh NetEnv and ApiService. Each picker is used the same way:
 * load the tags, refresh the list of one of them, pick its first item and check the result.
 */
#include "../../../common/http/net_fixture.h"
#include "app_session.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "widget/dialog/source/text_font_select_dialog/setting_text_font_logic.h"
#include "widget/dialog/source/text_styles/text_asset_pickers.h"

// The font, preset and texture pickers over the stand-in service's seeds: real tags, pages,
// downloads and font registration.
class TstPickersOnSeeds : public QObject {
    Q_OBJECT

    testkit::ServiceProcess m_service;
    // Rebuilt around each test, so no network setup carries over to the next.
    std::unique_ptr<NetEnv> m_env;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        MIVORA_START_STAND_IN(m_service, testkit::StandInReach::apiAndCdn);
    }
    void cleanupTestCase() { testkit::unpointApp(); }
    void init() {
        m_env = std::make_unique<NetEnv>();
        Get::put<ApiService>(std::make_unique<ApiService>());
    }
    void cleanup() { m_env.reset(); }

    void aSeedFontIsPickedAndRegistered() {
        QStringList toasts;
        // Only the toast is replaced; its texts explain a failed pick in the message below. The
        // other actions are left empty.
        font_picker::FontPickerActions deps;
        deps.toast = [&toasts](const QString& t) { toasts << t; };
        QList<FontEntity> picks;
        font_picker::SettingTextFontLogic dialog(
            {}, {}, [&picks](const FontEntity& f) { picks << f; }, deps);
        testkit::waitFor(dialog.loadTags());
        const QList<TagEntity>& tags = dialog.state().tags;
        // The first two tags are the fixed tabs, so at least a third is needed to have one from
        // the service.
        QVERIFY(tags.size() > 2);
        QCOMPARE(tags[0].name.value_or(QString()), QString("推荐"));
        QCOMPARE(tags[1].name.value_or(QString()), QString("自定义"));

        font_picker::FontListLogic list(tags[2].id.value_or(0), deps, {});
        testkit::waitFor(list.refreshData());
        const QList<FontEntity> fonts = list.listState().list.value();
        QVERIFY(!fonts.isEmpty());
        // The first refresh serves to learn the title. The file is then removed, and the second
        // refresh makes the list look at the disk again, so the tap cannot rely on a font from an
        // earlier run.
        QFile::remove(FileUtils::fontFilePath(fonts[0].title.value_or(QString())));
        testkit::waitFor(list.refreshData());
        const std::optional<FontEntity> picked = testkit::waitFor(list.tap(0));
        QVERIFY2(picked, qPrintable(toasts.join(',')));
        QVERIFY(FileUtils::checkFontExists(picked->title.value_or(QString())));
        QVERIFY(FileUtils::registeredFamilies().contains(picked->title.value_or(QString())));
    }

    void seedPresetsAndTexturesArePicked() {
        TextAssetPickerActions deps = TextAssetPickerActions{}.withDefaults();
        const std::vector<TagEntity> presetTags =
            testkit::waitFor(api::call(&ApiAssetProvider::getPresetTextEffectTags));
        QVERIFY(!presetTags.empty());
        TextStylesListViewLogic presets(presetTags[0].id.value_or(0), deps);
        testkit::waitFor(presets.refreshData());
        QVERIFY(!presets.listState().list.value().isEmpty());
        QVERIFY(testkit::waitFor(presets.pick(0)));

        const std::vector<TagEntity> textureTags =
            testkit::waitFor(api::call(&ApiAssetProvider::getTextureTags));
        QVERIFY(!textureTags.empty());
        // Built for the fill, with no editor logic behind it: picking works without a selected
        // text.
        TextTextureListViewLogic textures(textureTags[0].id.value_or(0), true, nullptr, deps);
        testkit::waitFor(textures.refreshData());
        QVERIFY(!textures.listState().list.value().isEmpty());
        const std::optional<AssetsEntity> texture = testkit::waitFor(textures.pick(0));
        QVERIFY(texture && texture->imgLocalFile);
        // A path alone could name a file that was never written, so the disk is checked too.
        QVERIFY(QFileInfo::exists(*texture->imgLocalFile));
    }
};

MIVORA_TEST(TstPickersOnSeeds)
#include "tst_pickers_on_seeds.moc"
