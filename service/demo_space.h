#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora::service {

class ServiceApp;

// The starter cloud space that new accounts receive when the service runs with --demo-space:
// groups, pictures, a video, fonts and saved works made only from the seed objects under
// "/system/" (nothing is copied: every account's records name the same shared objects).
class DemoSpace {
public:
    explicit DemoSpace(ServiceApp& app)
        : m_app(app) {}

    // Collects the seed items and their measures once, after the seed data exists.
    void prepare();
    // Adds the starter space to a new account. Runs inside the write job that creates the account,
    // so both land together or not at all.
    void give(int64_t userId, int64_t now);

private:
    struct Asset {
        std::string type, group, fileName, fileUrl, coverUrl, title;
        int64_t size = 0;
        std::optional<double> width, height, durationMs;
        std::optional<int64_t> bitRate, frameRate;
    };
    struct Work {
        int64_t templateId = 0;
        std::string group;
    };
    int64_t addGroup(int64_t userId, const std::string& type, const std::string& title, int sort,
                     int64_t now);

    ServiceApp& m_app;
    std::vector<Asset> m_assets;
    std::vector<Work> m_works;
};

} // namespace mivora::service
