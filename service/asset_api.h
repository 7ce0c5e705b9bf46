#pragma once

namespace mivora::service {

class ServiceApp;

// The editor's shared library: fonts, masks, text textures, preset text effects, materials and
// material collections (read-only pages), and the tracing of an uploaded mask picture to SVG.
class AssetApi {
public:
    explicit AssetApi(ServiceApp& app);

private:
    ServiceApp& m_app;
};

} // namespace mivora::service
