// The network module: transfers and addresses over libcurl, loaded on the
// first transfer or address worked out (platform/web_transfer.h).
#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/modules/module_entry.h"
#include "platform/modules/web_module.h"

namespace {

// Applied to redirects as well as to the first address, so a page cannot redirect a transfer to a
// file: address. Keep it in step with spokenScheme.
constexpr const char* kProtocols = "http,https,ftp,ftps";
constexpr const char* kAgent = "jwdw";
constexpr long kMaxRedirects = 10;

// libcurl wants its global setup before other use, and threads starting their first transfers
// together must not run it twice. The constructor, combineUrl and urlPath all come through here
// first.
void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The comparison is exact, so the scheme must arrive in lower case.
bool spokenScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ftps";
}

// One transfer, driven by its caller: construct it, prepare a download or an upload, then call
// step until it answers true. Every ending goes through finish, which records the outcome and
// gives up the handles and the file. The constructor may already have ended the transfer, which is
// why the prepare functions and step test ended_ before they touch a handle.
class CurlTransfer final : public WebTransfer {
  public:
    CurlTransfer(const std::string& url, const WebLimits& limits) : limits_(limits) {
        initOnce();
        if (!spokenScheme(Web_Scheme(url))) {
            finish(WebError::kBadAddress, "unsupported address: " + url);
            return;
        }
        easy_ = curl_easy_init();
        multi_ = curl_multi_init();
        if (!easy_ || !multi_) {
            finish(WebError::kOther, "out of memory");
            return;
        }
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kProtocols);
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));
        // Less than one byte a second for stallSeconds counts as stalled and ends in a timeout. No
        // limit is set on the whole duration, so a slow transfer that keeps moving goes on.
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds));
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, kAgent);
        // Keeps libcurl from using signals for its timeouts, which do not mix with several
        // threads.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        // A status of 400 or more becomes an error; without this the server's error page would be
        // saved as the download.
        curl_easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
        curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
        // libcurl calls the progress function only when this is switched off.
        curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    }
    ~CurlTransfer() override {
        // Ending it as cancelled also removes a partly written download. The release below then
        // finds nothing left to free.
        if (!ended_) finish(WebError::kCancelled, "cancelled");
        release();
    }
    // libcurl holds the addresses of this object and of errorBuffer_, so the object must stay
    // where it was made.
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    bool prepareDownload(const std::string& localPath) {
        if (ended_) return false;
        std::error_code ec;
        // What stood at the path is gone even if the download later fails. A symbolic link there
        // is itself removed, not its target. An error is ignored here because opening the file
        // tells whether the path can be written.
        std::filesystem::remove(localPath, ec);
        file_ = std::fopen(localPath.c_str(), "wb");
        if (!file_) {
            finish(WebError::kLocalFile, "cannot write " + localPath);
            return false;
        }
        // Set only once the file is open, so finish has nothing to remove when opening failed.
        removeOnFailure_ = localPath;
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        // Stops a file whose announced size is too large before its data comes; onWrite counts the
        // bytes for servers that announce none.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
        return start();
    }

    bool prepareUpload(const FtpLogin& login, const std::string& localPath) {
        if (ended_) return false;
        file_ = std::fopen(localPath.c_str(), "rb");
        std::error_code ec;
        const auto size = std::filesystem::file_size(localPath, ec);
        // The file may be open although its size could not be read; finish closes it then.
        if (!file_ || ec) {
            finish(WebError::kLocalFile, "cannot read " + localPath);
            return false;
        }
        // From here the total is the local file's size, and onProgress leaves it alone.
        uploading_ = true;
        total_ = static_cast<std::int64_t>(size);
        curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &CurlTransfer::onRead);
        curl_easy_setopt(easy_, CURLOPT_READDATA, this);
        curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        // If entering a folder fails, it is created and entered again, which also works when
        // another client made it in between.
        curl_easy_setopt(easy_, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(easy_, CURLOPT_USERNAME, login.user.c_str());
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, login.password.c_str());
        curl_easy_setopt(easy_, CURLOPT_USE_SSL, static_cast<long>(login.requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        return start();
    }

    // Answers true once the transfer has ended, for whatever reason. It waits up to waitMs for
    // network activity, and only while something is still running; the second perform handles what
    // the wait brought.
    bool step(int waitMs) override {
        if (ended_) return true;
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            finish(WebError::kOther, "transfer failed");
            return true;
        }
        if (running > 0) {
            curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
            curl_multi_perform(multi_, &running);
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued))
            if (msg->msg == CURLMSG_DONE) onDone(msg->data.result);
        return ended_;
    }

    void cancel() override {
        if (!ended_) finish(WebError::kCancelled, "cancelled");
    }
    WebError error() const override { return error_; }
    std::string message() const override { return message_; }
    WebStage stage() const override { return stage_; }
    std::int64_t bytesDone() const override { return done_; }
    std::int64_t bytesTotal() const override { return total_; }

    // The order matters: release reads error_ and can turn a success into kLocalFile when closing
    // the file fails, so error_ is set before it and tested after it. A download whose last
    // buffered bytes do not fit on the disk is thus removed like any other failure.
    void finish(WebError error, std::string message) {
        error_ = error;
        message_ = std::move(message);
        ended_ = true;
        stage_ = WebStage::kDone;
        release();
        // A failed download leaves no part of a file behind.
        if (error_ != WebError::kNone && !removeOnFailure_.empty()) {
            std::error_code ec;
            std::filesystem::remove(removeOnFailure_, ec);
        }
    }

  private:
    bool start() {
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
            finish(WebError::kOther, "transfer failed");
            return false;
        }
        added_ = true;
        return true;
    }

    // May be called repeatedly, since the pointers are cleared. The easy handle has to leave the
    // multi handle before either is cleaned up.
    void release() {
        if (multi_ && easy_ && added_) curl_multi_remove_handle(multi_, easy_);
        added_ = false;
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
        easy_ = nullptr;
        multi_ = nullptr;
        if (file_) {
            // Closing a download writes out its last buffered bytes and can fail on a full disk.
            // An upload only read its file, so its result stands.
            if (std::fclose(file_) != 0 && error_ == WebError::kNone && !uploading_)
                error_ = WebError::kLocalFile;
            file_ = nullptr;
        }
    }

    void onDone(CURLcode code) {
        if (code == CURLE_OK) {
            finish(WebError::kNone, {});
            return;
        }
        // The buffer holds libcurl's detailed text, if it had any; otherwise the general text for
        // the code is used.
        std::string text = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
        WebError kind = WebError::kOther;
        switch (code) {
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
            case CURLE_TOO_MANY_REDIRECTS:
                kind = WebError::kBadAddress;
                break;
            case CURLE_OPERATION_TIMEDOUT:
                kind = WebError::kTimeout;
                break;
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
            case CURLE_COULDNT_CONNECT:
                kind = WebError::kNoConnection;
                break;
            case CURLE_HTTP_RETURNED_ERROR:
                kind = WebError::kServer;
                // The server's own words, such as "404 Not Found", say more than libcurl's text.
                if (!statusLine_.empty()) text = statusLine_;
                break;
            case CURLE_LOGIN_DENIED:
                kind = WebError::kLogin;
                break;
            case CURLE_FILESIZE_EXCEEDED:
                kind = WebError::kTooLarge;
                break;
            case CURLE_WRITE_ERROR:
                // onWrite refuses data both over the limit and on a failed write, and libcurl
                // reports the same code for both; tooLarge_ tells which it was.
                kind = tooLarge_ ? WebError::kTooLarge : WebError::kLocalFile;
                break;
            case CURLE_READ_ERROR:
                kind = WebError::kLocalFile;
                break;
            case CURLE_REMOTE_ACCESS_DENIED:
            case CURLE_UPLOAD_FAILED:
            case CURLE_QUOTE_ERROR:
            case CURLE_FTP_COULDNT_RETR_FILE:
            case CURLE_REMOTE_FILE_NOT_FOUND:
                kind = WebError::kServer;
                break;
            default:
                break;
        }
        finish(kind, text);
    }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<CurlTransfer*>(self);
        const std::size_t bytes = size * count;
        t->stage_ = WebStage::kReceiving;
        // With maxBytes 1000 and 900 bytes done, a block of 200 would make 1100 and is refused
        // whole, while a block of 100 just fits. Returning a count other than bytes makes libcurl
        // end the transfer.
        if (t->done_ + static_cast<std::int64_t>(bytes) > t->limits_.maxBytes) {
            t->tooLarge_ = true;
            return 0;
        }
        if (std::fwrite(data, 1, bytes, t->file_) != bytes) return 0;
        t->done_ += static_cast<std::int64_t>(bytes);
        return bytes;
    }

    static std::size_t onRead(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<CurlTransfer*>(self);
        t->stage_ = WebStage::kSending;
        const std::size_t got = std::fread(data, 1, size * count, t->file_);
        // A return of 0 tells libcurl that the upload is complete, so a failed read must be told
        // apart from the end of the file.
        if (got == 0 && std::ferror(t->file_)) return CURL_READFUNC_ABORT;
        t->done_ += static_cast<std::int64_t>(got);
        return got;
    }

    // Called for each header line, which is not zero-terminated. After a redirect the next
    // response's status line replaces the earlier one, so the last server's answer is kept.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<CurlTransfer*>(self);
        const std::size_t bytes = size * count;
        const std::string line(data, bytes);
        if (line.rfind("HTTP/", 0) == 0) {
            std::string status = line;
            while (!status.empty() && (status.back() == '\r' || status.back() == '\n')) status.pop_back();
            // "HTTP/1.1 404 Not Found": the code and the server's words.
            const std::size_t blank = status.find(' ');
            t->statusLine_ = blank == std::string::npos ? status : status.substr(blank + 1);
        }
        // Lines can still arrive once data has begun, such as an FTP server's closing reply; they
        // must not set the stage back.
        if (t->stage_ != WebStage::kReceiving && t->stage_ != WebStage::kSending) t->stage_ = WebStage::kConnected;
        return bytes;
    }

    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<CurlTransfer*>(self);
        // libcurl passes 0 while the size is unknown, and total_ then stays at -1.
        if (!t->uploading_ && dlTotal > 0) t->total_ = static_cast<std::int64_t>(dlTotal);
        if (t->stage_ == WebStage::kResolving) t->stage_ = WebStage::kConnecting;
        // Any other value would abort the transfer.
        return 0;
    }

    WebLimits limits_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    bool added_ = false;
    std::FILE* file_ = nullptr;
    // Stays empty for uploads, so that a failed upload never deletes the user's own file.
    std::string removeOnFailure_;
    bool uploading_ = false;
    bool tooLarge_ = false;
    bool ended_ = false;
    WebError error_ = WebError::kNone;
    std::string message_;
    std::string statusLine_;
    WebStage stage_ = WebStage::kResolving;
    std::int64_t done_ = 0;
    std::int64_t total_ = -1;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

// Escapes what lies between the slashes and keeps the slashes: "a b/c#1" becomes "a%20b/c%231".
// Escaping the whole path at once would turn each '/' into %2F.
std::string escapeSegments(const std::string& path) {
    std::string out;
    std::size_t start = 0;
    // The bound includes the size itself, so "dir/" ends with an empty segment and keeps its
    // slash.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (char* escaped = curl_easy_escape(nullptr, segment.c_str(), static_cast<int>(segment.size()))) {
            out += escaped;
            curl_free(escaped);
        }
        if (end < path.size()) out += '/';
        start = end + 1;
    }
    return out;
}

// Copies the library's string and frees it; a part the address lacks comes back empty.
std::string urlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || !value) return {};
    std::string out = value;
    curl_free(value);
    return out;
}

// Frees the handle on every early return. h is null when memory ran out, so users test it first.
struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
};

std::unique_ptr<WebTransfer> startDownload(const std::string& url, const std::string& localPath,
                                           const WebLimits& limits) {
    auto t = std::make_unique<CurlTransfer>(url, limits);
    // The result is not needed: a failure stays in the object, whose first step answers true and
    // whose error tells why.
    t->prepareDownload(localPath);
    return t;
}

std::unique_ptr<WebTransfer> startFtpUpload(const FtpLogin& login, const std::string& remotePath,
                                            const std::string& localPath, const WebLimits& limits) {
    // One slash follows the host, so "a/b" is taken from the login's folder, while "/a/b" gives
    // two slashes and starts at the server's root.
    const std::string url = "ftp://" + login.host + "/" + escapeSegments(remotePath);
    auto t = std::make_unique<CurlTransfer>(url, limits);
    // A '/' would move part of the host into the path, and an '@' would turn part of it into a
    // user name. A colon passes, so a port may follow the name.
    if (login.host.empty() || login.host.find_first_of("/@ \t") != std::string::npos)
        t->finish(WebError::kBadAddress, "bad server name: " + login.host);
    else
        t->prepareUpload(login, localPath);
    return t;
}

std::string combineUrl(const std::string& base, const std::string& relative) {
    initOnce();
    UrlHandle url;
    if (!url.h) return {};
    if (curl_url_set(url.h, CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
    if (curl_url_set(url.h, CURLUPART_URL, relative.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
    return urlPart(url.h, CURLUPART_URL);
}

std::string urlPath(const std::string& url) {
    initOnce();
    UrlHandle h;
    if (!h.h || curl_url_set(h.h, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
    return urlPart(h.h, CURLUPART_PATH, CURLU_URLDECODE);
}

constexpr WebModule kTable{startDownload, startFtpUpload, combineUrl, urlPath};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    return version == WebModule::kVersion ? &kTable : nullptr;
}
