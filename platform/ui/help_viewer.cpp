// Help by topic: one viewer window of ours with a text browser, showing
// the HTML pages of the data folder's help/ pages.
#include "platform/ui/help.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "platform/folders.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

constexpr const char* kViewerClass = "UiHelpViewer";
// Counts the key alone, before ".html" is added: 100 characters pass, 101 do not.
constexpr std::size_t kMaxKeyLength = 100;

// `page` is empty both when the viewer is closed and when it shows the generated page; `window`
// tells the two apart.
struct Viewer {
    HWND window = nullptr;
    std::string page;
};

Viewer& viewer() {
    static Viewer v;
    return v;
}

LRESULT viewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Resets the state however the window goes, by the user or by closeViewer, so the next request
    // builds a new viewer. The comparison keeps the end of another window of this class from
    // clearing it.
    if (message == WM_DESTROY && viewer().window == hwnd) {
        viewer().window = nullptr;
        viewer().page.clear();
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Topic keys name files: only plain names are looked up, so a key can never
// reach outside the help folder.
bool isPlainName(const std::string& key) {
    // Single dots are allowed, so "v1.2" passes while "a..b" does not. Slashes, spaces and the
    // bytes of non-ASCII letters fail the character test below.
    if (key.empty() || key.size() > kMaxKeyLength || key.find("..") != std::string::npos)
        return false;
    for (char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string findPage(const std::string& file) {
    const std::string first = Ui_InterfaceLanguage();
    // Any language other than "ko" falls back to the Korean pages.
    const std::string second = first == "ko" ? "en" : "ko";
    for (const std::string& language : {first, second}) {
        const std::string path = L20_GetDir(3) + "help/" + language + "/" + file;
        // With an error code the check does not throw; a path that cannot be examined counts as no
        // page, and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

QString noHelpPage(const std::string& topic) {
    const bool ko = Ui_InterfaceLanguage() == "ko";
    const QString title = ko ? QStringLiteral("도움말 없음") : QStringLiteral("No help");
    const QString text = ko ? QStringLiteral("이 항목에 대한 도움말이 없습니다.")
                            : QStringLiteral("There is no help for this topic.");
    // The three-argument arg() fills all places in one pass, so a "%1" inside the topic stays as
    // typed. The topic comes from the caller and is escaped to show as text, not markup.
    return QStringLiteral(
               "<html><head><title>%1</title></head><body><h2>%1</h2><p>%2</p>"
               "<p><small>%3</small></p></body></html>")
        .arg(title, text, QString::fromStdString(topic).toHtmlEscaped());
}

QTextBrowser* browser(HWND window) {
    HostWidget* widget = Ui_Widget(window);
    return widget ? widget->findChild<QTextBrowser*>() : nullptr;
}

// Answers the open viewer or builds one. The title is chosen here, so a later change of language
// shows in it only after the viewer is closed and opened again.
HWND ensureViewer() {
    Viewer& v = viewer();
    if (IsWindow(v.window)) return v.window;
    Ui_RegisterBuiltinClass(kViewerClass, viewerProc, 0);
    const bool ko = Ui_InterfaceLanguage() == "ko";
    HWND window = CreateWindowEx(0, kViewerClass, ko ? "도움말" : "Help", WS_OVERLAPPEDWINDOW,
                                 CW_USEDEFAULT, 0, 560, 480, nullptr, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    HostWidget* widget = Ui_Widget(window);
    // Leaves Tab and Qt's shortcuts to the text browser; otherwise HostWidget would take them as
    // the program's keys.
    widget->setNativeContent(true);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QTextBrowser;
    text->setOpenExternalLinks(false);
    // Adding the browser to the layout makes it a child of `widget`, which then owns it and lets
    // browser() find it.
    layout->addWidget(text);
    v.window = window;
    return window;
}

// Shows `file` (a page name) or, when there is none, the no-help page for
// `topic`.
int showPage(const std::string& file, const std::string& topic) {
    HWND window = ensureViewer();
    QTextBrowser* text = browser(window);
    if (!text) return 0;
    // An empty `file` means the key was refused, so no folder is searched.
    const std::string path = file.empty() ? std::string() : findPage(file);
    if (path.empty())
        text->setHtml(noHelpPage(topic));
    else
        text->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    viewer().page = path;
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    return 1;
}

int closeViewer() {
    // DestroyWindow brings WM_DESTROY to viewerProc, which clears the state; with no viewer open
    // the answer is still 1.
    if (IsWindow(viewer().window)) DestroyWindow(viewer().window);
    return 1;
}

}  // namespace

int L20_WinHelp(HWND, const char*, UINT command, const char* key) {
    switch (command) {
        case HELP_QUIT:
            return closeViewer();
        case HELP_CONTEXT:
            return showPage("index.html", "index");
        case HELP_KEY: {
            // A std::string must not be built from null. The empty topic then fails isPlainName
            // and leads to the no-help page.
            const std::string topic = key ? key : "";
            return showPage(isPlainName(topic) ? topic + ".html" : std::string(), topic);
        }
        default:
            return 0;
    }
}

int L20_WinHelpContext(HWND, const char*, UINT command, int context) {
    switch (command) {
        case HELP_QUIT:
            return closeViewer();
        case HELP_CONTEXT: {
            if (context == 0) return showPage("index.html", "index");
            // Context 12 looks for context_12.html. The name is built from a number, so it needs
            // no isPlainName check.
            const std::string topic = "context_" + std::to_string(context);
            return showPage(topic + ".html", topic);
        }
        default:
            return 0;
    }
}

HWND Ui_HelpViewerWindow() {
    return IsWindow(viewer().window) ? viewer().window : nullptr;
}

std::string Ui_HelpViewerPage() {
    return viewer().page;
}
