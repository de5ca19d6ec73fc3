// The network module's table (libjwnet.so, over libcurl): what
// platform/web_transfer.h needs of the library.
#pragma once

#include <memory>
#include <string>

#include "platform/web_transfer.h"

// Program and module are built separately and share this layout, so a change to the fields or
// their types needs a new kVersion.
struct WebModule {
    static constexpr const char* kModule = "jwnet";
    static constexpr unsigned kVersion = 1;
    // A failed start still answers an object; its error and message hold the reason.
    std::unique_ptr<WebTransfer> (*startDownload)(const std::string& url, const std::string& localPath,
                                                  const WebLimits& limits);
    std::unique_ptr<WebTransfer> (*startFtpUpload)(const FtpLogin& login, const std::string& remotePath,
                                                   const std::string& localPath, const WebLimits& limits);
    // Empty when either address cannot be parsed.
    std::string (*combineUrl)(const std::string& base, const std::string& relative);
    std::string (*urlPath)(const std::string& url);
};
