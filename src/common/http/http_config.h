#pragma once
#include "common/http/request_options.h"

// Options handed to DioUtil::setConfig.
struct HttpConfig {
    RequestOptions options;
};
