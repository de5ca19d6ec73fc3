// Transfers over the network (libcurl), driven step by step from the
// caller's own loop: no threads. Only http, https, ftp and ftps are spoken,
// redirects never lead to another scheme (file:// above all), TLS
// certificates are verified, a connection that stalls or a body above the
// size limit ends the transfer, and proxies come from the environment
// (http_proxy, https_proxy, no_proxy).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct WebLimits {
    int connectSeconds = 30;
    // A transfer that moves less than a byte a second for this long ends
    // (wall-clock time).
    int stallSeconds = 60;
    std::int64_t maxBytes = std::int64_t{256} << 20;
};

enum class WebError {
    kNone,
    kCancelled,
    kBadAddress,    // not an address, or a scheme we do not speak
    kTimeout,
    kNoConnection,  // the host could not be found or reached
    kServer,        // the server refused (its status line is the message)
    kLogin,         // the server refused the user or the password
    kTooLarge,
    kLocalFile,     // the local file could not be read or written
    kOther,
};

// Where a transfer stands, for the progress window.
enum class WebStage { kResolving, kConnecting, kConnected, kReceiving, kSending, kDone };

class WebTransfer {
  public:
    virtual ~WebTransfer() = default;
    // Runs the transfer for at most `waitMs` milliseconds; true once it has
    // ended (then error() says how).
    virtual bool step(int waitMs) = 0;
    // Ends the transfer; error() becomes kCancelled.
    virtual void cancel() = 0;
    virtual WebError error() const = 0;
    // What went wrong, in the server's or the library's words.
    virtual std::string message() const = 0;
    virtual WebStage stage() const = 0;
    virtual std::int64_t bytesDone() const = 0;
    // -1 while unknown.
    virtual std::int64_t bytesTotal() const = 0;
};

// Fetches `url` into the file `localPath` (made anew; removed again when the
// transfer fails). Never null: a bad address ends at the first step.
std::unique_ptr<WebTransfer> Web_StartDownload(const std::string& url, const std::string& localPath,
                                               const WebLimits& limits = {});

struct FtpLogin {
    std::string host;  // a name or address, optionally ":port"
    std::string user;
    std::string password;
    bool requireTls = false;  // FTPS: the session is encrypted or refused
};
// Stores the file `localPath` as `remotePath` ("dir/sub/name.html", relative
// to the login folder) on an FTP server, making the missing folders.
std::unique_ptr<WebTransfer> Web_StartFtpUpload(const FtpLogin& login, const std::string& remotePath,
                                                const std::string& localPath, const WebLimits& limits = {});

// Runs a transfer to its end, calling `pump` between steps (it answers
// false to cancel). Answers the transfer's error.
WebError Web_Run(WebTransfer& transfer, const std::function<bool()>& pump);

// URL operations, by the rules browsers follow. Empty answers: unusable.
std::string Web_CombineUrl(const std::string& base, const std::string& relative);
// The lower-case scheme of an absolute address ("http"), else empty.
std::string Web_Scheme(const std::string& url);
// The path of an absolute address, without query and fragment, decoded.
std::string Web_UrlPath(const std::string& url);
