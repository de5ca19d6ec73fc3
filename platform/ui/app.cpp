// The Qt application object and the layer's language.
#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSessionManager>
#include <QStyleOption>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/help.h"
#include "platform/ui/session.h"
#include "platform/ui/ui_internal.h"

namespace {

// The text boxes' carets (Qt's) blink as long as the document's does, ten
// seconds after the latest input, then stay shown: a program left alone
// with a dialog open wakes nobody. Input makes them blink again.
class CaretBlinkLimit : public QObject {
  public:
    static constexpr int kBlinkMs = 10000;

    explicit CaretBlinkLimit(QApplication* app) : flashMs_(QApplication::cursorFlashTime()) {
        timer_.setSingleShot(true);
        timer_.setInterval(kBlinkMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            stopped_ = true;
            QApplication::setCursorFlashTime(0);
        });
        app->installEventFilter(this);
        timer_.start();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::InputMethod:
            case QEvent::Wheel:
                if (stopped_) {
                    stopped_ = false;
                    QApplication::setCursorFlashTime(flashMs_);
                }
                timer_.start();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    QTimer timer_;
    int flashMs_;
    bool stopped_ = false;
};

struct Application {
    int argc = 0;
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CaretBlinkLimit> blinkLimit;
};

Application& application() {
    static Application a;
    return a;
}

std::string languageOfLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return std::string(value).rfind("ko", 0) == 0 ? "ko" : "en";
    }
    return "en";
}

// Before the desktop logs the user out: the program may ask to save its
// documents, and a cancelled question keeps the session. Questions need
// the session manager's leave; without it nothing is asked.
void commitSessionData(QSessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    if (!Ui_QueryEndSession()) manager.cancel();
    manager.release();
}

// A standard icon asked of the style only when it is drawn. Qt's own
// icons are picture files whose format Qt learns by asking every image
// plug-in in turn; the menu bar takes its overflow arrow at its making,
// though the arrow shows only when the titles do not fit.
class LateStandardIcon : public QIconEngine {
  public:
    LateStandardIcon(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new LateStandardIcon(*this); }
    QString key() const override { return QStringLiteral("LateStandardIcon"); }

  private:
    const QIcon& icon() {
        if (!made_) {
            made_ = true;
            if (style_) icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }
    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    bool made_ = false;
    QIcon icon_;
};

// The desktop's style, with the bars' overflow arrows made when drawn.
class ProgramStyle : public QProxyStyle {
  public:
    explicit ProgramStyle(const QString& base) : QProxyStyle(base) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new LateStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
    // A box's or radio button's words stand centred in a control hardly
    // taller than the text (ten dialog units), so the access key's
    // underline fell below the control and was cut off: the words move up
    // far enough for it to show.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || (element != CE_CheckBoxLabel && element != CE_RadioButtonLabel))
            return QProxyStyle::drawControl(element, option, painter, widget);
        QStyleOptionButton raised = *button;
        const int short_ = raised.fontMetrics.height() + 4 - raised.rect.height();
        if (short_ > 0) raised.rect.adjust(0, -short_, 0, 0);
        QProxyStyle::drawControl(element, &raised, painter, widget);
    }
};

}  // namespace

bool Ui_QueryEndSession() {
    std::vector<HWND> topLevels;
    for (auto& [serial, w] : Ui_State().windows)
        if (Ui_IsTopLevel(*w) && !w->destroying) topLevels.push_back(w.get());
    for (HWND hwnd : topLevels)
        if (Ui_FindAlive(hwnd) && SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0) == 0) return false;
    return true;
}

bool Ui_Init(int argc, char** argv) {
    Application& a = application();
    if (a.app) return true;
    // QApplication keeps references to argc and argv: they live here.
    a.args.assign(argv, argv + std::max(argc, 0));
    if (a.args.empty()) a.args.emplace_back("jwdw");
    for (auto& s : a.args) a.argv.push_back(s.data());
    a.argv.push_back(nullptr);
    a.argc = static_cast<int>(a.args.size());
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        return false;
    a.app = std::make_unique<QApplication>(a.argc, a.argv.data());
    // Qt sets the C locale from the environment; the program's own number
    // and text handling expects the plain C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(a.app.get(), &QGuiApplication::commitDataRequest, &commitSessionData);
    a.blinkLimit = std::make_unique<CaretBlinkLimit>(a.app.get());
    Ui_CreateWakeTimer();
    return true;
}

void Ui_Shutdown() {
    Application& a = application();
    if (!a.app) return;
    Ui_DestroyAllWindows();
    UiState& ui = Ui_State();
    ui.queue.clear();
    ui.timers.clear();
    ui.drops.clear();
    ui.imeCompositions.clear();
    ui.quitPosted = false;
    Ui_DestroyWakeTimer();
    a.blinkLimit.reset();
    a.app.reset();
}

std::string Ui_PlatformName() {
    return QGuiApplication::instance() ? QGuiApplication::platformName().toStdString()
                                       : std::string();
}

void Ui_SetInterfaceLanguage(const std::string& language) {
    Ui_State().language = language == "ko" ? "ko" : "en";
}

std::string Ui_InterfaceLanguage() {
    UiState& ui = Ui_State();
    if (ui.language.empty()) ui.language = languageOfLocale();
    return ui.language;
}

void MessageBeep(UINT) {
    if (QApplication::instance()) QApplication::beep();
}
