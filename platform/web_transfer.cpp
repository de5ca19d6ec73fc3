// The network functions over the network module, loaded on the first
// transfer or address worked out.
#include "platform/web_transfer.h"

#include "platform/modules.h"
#include "platform/modules/web_module.h"

namespace {

// A transfer that cannot start because the network module is missing: it
// ends at its first step with the reason.
class UnavailableTransfer final : public WebTransfer {
  public:
    explicit UnavailableTransfer(std::string why) : why_(std::move(why)) {}
    // Ending at the first step means Web_Run leaves its loop without calling the pump and goes
    // straight to error(), which answers kOther unless the transfer was cancelled before.
    bool step(int) override { return true; }
    void cancel() override { cancelled_ = true; }
    WebError error() const override { return cancelled_ ? WebError::kCancelled : WebError::kOther; }
    std::string message() const override { return why_; }
    WebStage stage() const override { return WebStage::kDone; }
    std::int64_t bytesDone() const override { return 0; }
    std::int64_t bytesTotal() const override { return -1; }

  private:
    std::string why_;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<WebTransfer> Web_StartDownload(const std::string& url, const std::string& localPath,
                                               const WebLimits& limits) {
    std::string why;
    // A missing module still gives the caller a transfer object, so the reason arrives through
    // error() and message(), like that of a transfer that failed.
    if (const WebModule* net = L20_Module<WebModule>(&why)) return net->startDownload(url, localPath, limits);
    return std::make_unique<UnavailableTransfer>(why);
}

std::unique_ptr<WebTransfer> Web_StartFtpUpload(const FtpLogin& login, const std::string& remotePath,
                                                const std::string& localPath, const WebLimits& limits) {
    std::string why;
    if (const WebModule* net = L20_Module<WebModule>(&why))
        return net->startFtpUpload(login, remotePath, localPath, limits);
    return std::make_unique<UnavailableTransfer>(why);
}

// Cancelling does not leave the loop: the transfer is stepped again until it reports its end, so
// step() has to answer true some time after cancel(). An empty pump lets the transfer run
// uninterrupted.
WebError Web_Run(WebTransfer& transfer, const std::function<bool()>& pump) {
    // Bounds the wait inside one step, and so how long a cancel can go unnoticed.
    constexpr int kStepMs = 50;
    while (!transfer.step(kStepMs))
        if (pump && !pump()) transfer.cancel();
    return transfer.error();
}

std::string Web_CombineUrl(const std::string& base, const std::string& relative) {
    // A missing module gives the same empty answer as an unusable address.
    const WebModule* net = L20_Module<WebModule>(nullptr);
    return net ? net->combineUrl(base, relative) : std::string();
}

std::string Web_UrlPath(const std::string& url) {
    const WebModule* net = L20_Module<WebModule>(nullptr);
    return net ? net->urlPath(url) : std::string();
}
