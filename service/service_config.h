#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mivora::service {

// Command-line settings. Every lifetime is a flag so tests can shorten them.
struct ServiceConfig {
    std::string dataDir; // empty: a folder under the user's data location
    std::string host = "127.0.0.1";
    int port = 8787; // 0: any free port (printed at start)
    int64_t tokenLifetime = 7 * 24 * 3600;
    int64_t smsInterval = 60;      // at most one code per phone in this many seconds
    int64_t codeLifetime = 5 * 60; // SMS codes, phone-change tokens, QR tickets and codes
    int smsMaxTries = 5;           // wrong tries per phone within a code's lifetime, resends included
    int smsDailyLimit = 10;        // codes per phone per day
    int smsPerMinute = 20;         // code requests per client address per minute
    int64_t signLifetime = 5 * 60; // upload signatures
    std::string adminPhone;
    int64_t maxBodyBytes = 64 * 1024;          // JSON request bodies (routes that need more say so)
    int64_t maxUploadBytes = int64_t(2) << 30; // object uploads
    std::string latestVersion = MIVORA_VERSION;
    int threads = 0;                            // 0: sized to the machine
    int64_t maxHeaderBytes = 16 * 1024;         // request line and header block
    int64_t maxHeaderLines = 100;               // header fields of one request
    int64_t headSeconds = 10;                   // from accept to a complete request head
    int64_t requestSeconds = 30;                // from accept to a complete JSON body
    int64_t gatheredBytes = int64_t(64) << 20;  // JSON bodies being received, all requests together
    int64_t connectionsPerAddress = 64;         // open connections from one client address
    int qrPerMinute = 10;                       // QR login pages one client address may open a minute
    int64_t assetQuotaBytes = int64_t(1) << 30; // bytes of one user's asset space
    int64_t templateQuotaCount = 200;           // saved works of one user
    int64_t shareDaySeconds = 86400;            // one day of a share code's validity
    int64_t closeDelay = 7 * 24 * 3600;         // from an account closing request to its removal
    bool demoCommunity = false;                 // seed users answer a new user's first post
    bool demoSpace = false;                     // new accounts get a starter space
    std::string toolsDir;                       // the tool worker's folder; empty: beside the sources
    int64_t toolMemoryBytes = int64_t(4) << 30; // the tool worker's resident memory, models included
    int64_t toolLogMaxBytes = int64_t(4) << 20; // tool-worker.log, then it moves to tool-worker.log.1
    bool startTools = false;                    // start the tool worker at once, not on the first job
    std::string clockFile; // tests: seconds to add to the clock, read from this file on every reading

    // Fills the config from argv; false with a message (Chinese) on bad input or --help.
    bool parse(const std::vector<std::string>& args, std::string& message);
    static std::string usage();
};

} // namespace mivora::service
